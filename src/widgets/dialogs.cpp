#include "widgets/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace hb::widgets {
namespace {

class RealDialogs : public Dialogs {
public:
    QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request) override {
        QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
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
        return QFileDialog::getOpenFileName(parent, request.caption, request.folder,
                                            request.filter);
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

void setDialogs(Dialogs* replacement) {
    current = replacement;
}

} // namespace hb::widgets
