#include "app/passwordprompt.h"

#include "data/session.h"
#include "widgets/dialogs.h"
#include "widgets/errorbox.h"

#include <QApplication>

namespace hb::app {

// Installs a callback on the default session. For each table name the callback shows a password
// dialog over the active window and hands the dialog's result straight back to the session.
void askTablePasswordsThroughDialogs() {
    data::Session::defaultSession().passwordPrompt = [](const QString& tableName) {
        return widgets::dialogs().password(
            QApplication::activeWindow(), QString::fromLatin1(widgets::ApplicationTitle),
            QStringLiteral("Enter the password of the table %1:").arg(tableName));
    };
}

} // namespace hb::app
