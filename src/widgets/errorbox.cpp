#include "widgets/errorbox.h"

#include "platform/errors.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <exception>

namespace hb::widgets {

void showErrorBox(const QString& text) {
    MessageRequest request;
    request.icon = QMessageBox::Critical;
    request.caption = QString::fromLatin1(ApplicationTitle);
    request.text = text;
    request.buttons = QMessageBox::Ok;
    request.defaultButton = QMessageBox::Ok;
    dialogs().message(QApplication::activeWindow(), request);
}

bool guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const Abort&) {
    } catch (const Error& error) {
        showErrorBox(error.text());
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // Nothing may escape into Qt's event loop; say at least that something went wrong.
        showErrorBox(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

} // namespace hb::widgets
