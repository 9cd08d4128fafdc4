/*
 * Supplies the real modal dialogs behind the Dialogs interface, and the switch that lets another
 * implementation answer instead. dialogs() returns the installed replacement when there is one,
 * else a single RealDialogs made on first use. A file request with neither a labelled type list
 * nor a preview uses Qt's static chooser; otherwise a non-native QFileDialog is built with
 * case-blind patterns and, when asked for, a preview pane.
 */
#include "widgets/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <utility>

namespace hb::widgets {
namespace {

// "*.jpg" as a pattern that also matches "PHOTO.JPG", since Linux file names keep their case.
QString caseBlind(const QString& pattern) {
    // Each letter becomes a bracket pair of its lower and upper case, so "*.jpg" becomes
    // "*.[jJ][pP][gG]"; other characters are kept as they are.
    QString out;
    for (const QChar c : pattern)
        out += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
    return out;
}

// The file dialog with a labelled type list whose patterns stay hidden, and a preview pane.
QString openWithPreview(QWidget* parent, const FileRequest& request) {
    QFileDialog dialog(parent, request.caption, request.folder);
    // The preview pane needs Qt's own widget dialog, whose layout can take it;
    // HideNameFilterDetails keeps the bracketed patterns out of the shown list.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList names;
    for (const FileFilter& f : request.filters) {
        // Patterns are split on semicolons with empty pieces dropped, then joined with spaces:
        // label "TIFF" with "*.tif;*.tiff" gives "TIFF (*.[tT][iI][fF] *.[tT][iI][fF][fF])".
        QStringList patterns = f.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = caseBlind(p);
        names << f.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                     QLatin1Char(')');
    }
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        dialog.selectNameFilter(names.first());
    } else {
        dialog.setNameFilter(request.filter);
    }
    if (request.preview) {
        auto* preview = new QLabel(&dialog);
        preview->setObjectName(QStringLiteral("preview"));
        preview->setFixedSize(200, 200);
        preview->setAlignment(Qt::AlignCenter);
        preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // The pane goes in a new column to the right of the layout's cells, spanning all its rows;
        // with a layout that is not a grid the pane is made but never placed.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
        QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                         [preview, show = request.preview](const QString& path) {
                             // Folders and missing paths clear the pane, as does a null image from
                             // the callback; any other image is scaled to fit 200 by 200 keeping
                             // its proportions.
                             const QImage image = QFileInfo(path).isFile() ? show(path) : QImage();
                             preview->setPixmap(image.isNull()
                                                    ? QPixmap()
                                                    : QPixmap::fromImage(image.scaled(
                                                          preview->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation)));
                         });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

class RealDialogs : public Dialogs {
public:
    QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request) override {
        QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
        // NoButton leaves the default button to Qt.
        if (request.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(request.defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    std::optional<QString> password(QWidget* parent, const QString& caption,
                                    const QString& prompt) override {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    QString openFileName(QWidget* parent, const FileRequest& request) override {
        if (request.filters.isEmpty() && !request.preview)
            return QFileDialog::getOpenFileName(parent, request.caption, request.folder,
                                                request.filter);
        return openWithPreview(parent, request);
    }

    void printPreview(QPrintPreviewDialog& preview) override { preview.exec(); }

    int execModal(QDialog& dialog) override { return dialog.exec(); }
};

RealDialogs& realDialogs() {
    static RealDialogs real;
    return real;
}

Dialogs* current = nullptr;

} // namespace

Dialogs& dialogs() {
    return current ? *current : realDialogs();
}

Dialogs* setDialogs(Dialogs* replacement) {
    return std::exchange(current, replacement);
}

} // namespace hb::widgets
