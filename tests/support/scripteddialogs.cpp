#include "scripteddialogs.h"

#include "widgets/errorbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

namespace hb::widgets {

ScriptedDialogs::ScriptedDialogs() : m_installed(setDialogs, this) {}

QStringList ScriptedDialogs::errors() const {
    QStringList texts;
    for (const Asked& a : m_asked)
        if (a.kind == Kind::Message && a.icon == QMessageBox::Critical &&
            a.caption == QLatin1String(ApplicationTitle))
            texts << a.text;
    return texts;
}

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const Asked& a : m_asked)
        if (a.kind == Kind::Message)
            texts << a.text;
    return texts;
}

namespace {

// Presses `answer` once `box` is the active window (or after a few turns of its loop when the
// platform activates no window).
void pressWhenActive(QMessageBox& box, QMessageBox::StandardButton answer, int turns = 0) {
    QTimer::singleShot(0, &box, [&box, answer, turns] {
        if (!box.isActiveWindow() && turns < 50) {
            pressWhenActive(box, answer, turns + 1);
            return;
        }
        if (QAbstractButton* button = box.button(answer))
            button->click();
        else
            box.reject();
    });
}

} // namespace

QMessageBox::StandardButton ScriptedDialogs::message(QWidget* parent,
                                                     const MessageRequest& request) {
    Asked a{Kind::Message, request.caption, request.text};
    a.icon = request.icon;
    a.buttons = request.buttons;
    m_asked << a;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (!m_messages.isEmpty())
        answer = m_messages.dequeue();
    else if (request.defaultButton != QMessageBox::NoButton)
        answer = request.defaultButton;
    else if (request.buttons.testFlag(QMessageBox::Ok))
        answer = QMessageBox::Ok;
    if (m_realBoxes) {
        QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
        pressWhenActive(box, answer);
        box.exec();
    }
    return answer;
}

std::optional<QString> ScriptedDialogs::password(QWidget*, const QString& caption,
                                                 const QString& prompt) {
    m_asked << Asked{Kind::Password, caption, prompt};
    return m_passwords.isEmpty() ? std::nullopt : m_passwords.dequeue();
}

QString ScriptedDialogs::openFileName(QWidget*, const FileRequest& request) {
    Asked a{Kind::OpenFile, request.caption, request.filter};
    a.filters = request.filters;
    a.hasPreview = bool(request.preview);
    m_asked << a;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

void ScriptedDialogs::printPreview(QPrintPreviewDialog& preview) {
    Asked a{Kind::PrintPreview, preview.windowTitle()};
    a.objectName = preview.objectName();
    a.className = QString::fromLatin1(preview.metaObject()->className());
    // The pages as the preview would show them, on the preview's own page.
    a.previewFile = m_previews.filePath(QStringLiteral("preview%1.pdf").arg(m_asked.size()));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(a.previewFile);
    pdf.setPageLayout(preview.printer()->pageLayout());
    emit preview.paintRequested(&pdf);
    runModal(preview, a);
}

int ScriptedDialogs::execModal(QDialog& dialog) {
    Asked a{Kind::Modal, dialog.windowTitle()};
    a.objectName = dialog.objectName();
    a.className = QString::fromLatin1(dialog.metaObject()->className());
    return runModal(dialog, a);
}

int ScriptedDialogs::runModal(QDialog& dialog, Asked asked) {
    const int index = m_asked.size();
    m_asked << asked;
    ModalScript script = m_modals.isEmpty() ? ModalScript() : m_modals.dequeue();
    // The script runs once the window's own modal loop is running, as a person's input would.
    QTimer::singleShot(0, &dialog, [this, index, script, &dialog] {
        m_asked[index].wasModal =
            dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        if (script)
            script(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

} // namespace hb::widgets
