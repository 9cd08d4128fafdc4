#pragma once

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QPrintPreviewDialog;
class QWidget;

namespace hb::widgets {

// What a modal message box asks.
struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// One entry of a file chooser's type list, as its user reads it, and the patterns of the
// files it shows ("*.tif;*.tiff"), matched without regard to case.
struct FileFilter {
    QString label;
    QString patterns;
    bool operator==(const FileFilter&) const = default;
};

// What a file chooser asks.
struct FileRequest {
    QString caption{};
    QString folder{};
    QString filter{}; // "Pictures (*.jpg *.png);;All files (*)"
    QList<FileFilter>
        filters{}; // when given, the type list instead of `filter`, starting on the first
    // When given, a preview beside the list shows what it makes of the selected file.
    std::function<QImage(const QString& path)> preview{};
};

// Every modal question the program puts to the user goes through here, so that tests can answer
// it instead of a person: message and error boxes, password prompts, file choosers, print
// previews and modal windows.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows a message box and returns the button that closed it.
    virtual QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request) = 0;
    // Asks for a password; std::nullopt when the user cancels.
    virtual std::optional<QString> password(QWidget* parent, const QString& caption,
                                            const QString& prompt) = 0;
    // Asks for an existing file to open; the empty text when the user cancels.
    virtual QString openFileName(QWidget* parent, const FileRequest& request) = 0;
    // Shows a print preview modally; it draws its pages through its paintRequested signal.
    virtual void printPreview(QPrintPreviewDialog& preview) = 0;
    // Runs `dialog` modally and returns its result (QDialog::Accepted, Rejected or a done() code).
    virtual int execModal(QDialog& dialog) = 0;
};

// The dialogs in use: the real ones unless a test installed its own.
Dialogs& dialogs();
// Installs `replacement` (nullptr stands for the real dialogs) and returns the dialogs it
// replaced. The caller keeps ownership; tests install theirs through a ScopedHook.
Dialogs* setDialogs(Dialogs* replacement);

} // namespace hb::widgets
