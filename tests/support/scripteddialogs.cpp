/*
 * Implements the test dialog seam. Each question the program asks is recorded in m_asked and
 * answered from the queue for its kind, or with a fallback that commits to nothing. Modal windows,
 * and message boxes under showRealBoxes(), really run their loops while a zero-delay timer acts
 * inside them. runAnswered() lists such a window in m_answering while it runs, so ModalWatch, an
 * event filter on the whole application, can tell it from a stray modal window, which fails the
 * test. Answers still queued at destruction fail the test too.
 */
#include "scripteddialogs.h"

#include "widgets/errorbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace hb::widgets {

// Watches every window the application shows for a modal one the seam does not run.
class ScriptedDialogs::ModalWatch : public QObject {
public:
    explicit ModalWatch(ScriptedDialogs& owner) : m_owner(owner) {
        // Without an application object no filter is installed and strays go unnoticed.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        // Only show events of widgets matter; the filter always returns false, so no event is ever
        // held back.
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(object);
        // A test that put the real dialogs in place answers their windows itself.
        if (window->isWindow() && window->isModal() && &dialogs() == &m_owner &&
            !m_owner.m_answering.contains(window))
            m_owner.strayModal(*window);
        return false;
    }

private:
    ScriptedDialogs& m_owner;
};

ScriptedDialogs::ScriptedDialogs()
    : m_watch(std::make_unique<ModalWatch>(*this)), m_installed(setDialogs, this) {}

ScriptedDialogs::~ScriptedDialogs() {
    const QStringList unused = unusedAnswers();
    // Only inside a running test that has not failed yet, so an earlier failure stays the one
    // reported.
    if (!unused.isEmpty() && QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(QStringLiteral("Scripted answers that nothing asked for: %1; "
                                               "the boxes they were meant for never came")
                                    .arg(unused.join(QStringLiteral(", ")))),
                     __FILE__, __LINE__);
}

QStringList ScriptedDialogs::unusedAnswers() const {
    QStringList unused;
    // e.g. two queued passwords give "2 password(s)"; empty queues add nothing.
    const auto count = [&unused](qsizetype n, const char* what) {
        if (n > 0)
            unused << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(what));
    };
    count(m_messages.size(), "message box answer(s)");
    count(m_passwords.size(), "password(s)");
    count(m_files.size(), "file choice(s)");
    count(m_modals.size(), "modal window script(s)");
    return unused;
}

void ScriptedDialogs::strayModal(QWidget& window) {
    const QString name = window.objectName().isEmpty()
                             ? QString()
                             : QStringLiteral(" named \"%1\"").arg(window.objectName());
    QTest::qFail(qPrintable(QStringLiteral("A modal window came up past the dialog seam, where no "
                                           "test answers it: %1 \"%2\"%3")
                                .arg(QString::fromLatin1(window.metaObject()->className()),
                                     window.windowTitle(), name)),
                 __FILE__, __LINE__);
    // Closed once its loop runs, so that the test ends rather than waits on it.
    QPointer<QWidget> guard = &window;
    // A zero-delay timer fires once the window's loop turns; the QPointer guards against the
    // window being deleted first. A dialog ends its exec() as rejected, any other window is
    // closed.
    QTimer::singleShot(0, &window, [guard] {
        if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
            dialog->done(QDialog::Rejected);
        else if (guard)
            guard->close();
    });
}

int ScriptedDialogs::runAnswered(QWidget& window, const std::function<int()>& run) {
    m_answering << &window;
    // The scope guard removes the window however run() ends.
    const auto done = qScopeGuard([this, &window] { m_answering.removeOne(&window); });
    return run();
}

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
        // Tries again on each later turn of the box's loop, up to 50 times, and then presses
        // regardless.
        if (!box.isActiveWindow() && turns < 50) {
            pressWhenActive(box, answer, turns + 1);
            return;
        }
        // A scripted button the box does not have, e.g. Yes on an OK-only box, rejects the box
        // instead.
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
    // The answer is, in order: a queued one, the request's default button, OK when offered, else
    // Cancel; e.g. Yes|No with no default gives Cancel.
    if (!m_messages.isEmpty())
        answer = m_messages.dequeue();
    else if (request.defaultButton != QMessageBox::NoButton)
        answer = request.defaultButton;
    else if (request.buttons.testFlag(QMessageBox::Ok))
        answer = QMessageBox::Ok;
    // What the real box's exec() returns is ignored; the chosen answer is returned either way.
    if (m_realBoxes) {
        QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
        pressWhenActive(box, answer);
        runAnswered(box, [&box] { return box.exec(); });
    }
    return answer;
}

std::optional<QString> ScriptedDialogs::password(QWidget*, const QString& caption,
                                                 const QString& prompt) {
    m_asked << Asked{Kind::Password, caption, prompt};
    // An empty queue gives nullopt, a cancel; a queued nullopt is a scripted cancel.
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
    // Emitting paintRequested directly makes the program's painting code draw into the PDF before
    // the preview runs.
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
    // An index rather than a reference, since m_asked may grow while the dialog runs.
    const int index = m_asked.size();
    m_asked << asked;
    ModalScript script = m_modals.isEmpty() ? ModalScript() : m_modals.dequeue();
    // The script runs once the window's own modal loop is running, as a person's input would.
    QTimer::singleShot(0, &dialog, [this, index, script, &dialog] {
        // Records whether, when the script starts, the dialog is visible and the active modal
        // window.
        m_asked[index].wasModal =
            dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        if (script)
            script(dialog);
        // Whatever the script left open is rejected so exec() returns; a script that accepts keeps
        // its result.
        if (dialog.isVisible())
            dialog.reject();
    });
    return runAnswered(dialog, [&dialog] { return dialog.exec(); });
}

} // namespace hb::widgets
