/*
 * Starts the program. It prepares the web browser before the application object exists, then sets
 * the name, desktop entry, icon and fonts. It makes sure an office exists, sends table password
 * prompts to dialogs, builds the main form through the startup steps and runs the event loop.
 * Refusing the first office ends with status 0.
 */
#include "app/firstoffice.h"
#include "app/paintreport.h"
#include "app/passwordprompt.h"
#include "app/startup.h"
#include "web/browserenvironment.h"
#include "widgets/errorbox.h"
#include "widgets/windowsfonts.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    hb::web::prepareWebBrowser();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(hb::widgets::ApplicationTitle));
    // The installed menu entry and icon, so the desktop ties the windows to them.
    QGuiApplication::setDesktopFileName(QStringLiteral("hollenby"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("hollenby")));
    hb::widgets::loadWindowsFonts();
    if (!hb::app::offerFirstOffice())
        return 0;
    hb::app::askTablePasswordsThroughDialogs();
    // mainForm must outlive exec, since the loop runs its windows.
    auto mainForm = hb::app::startUp(hb::app::programSteps());
    hb::app::reportPaintingWhenAsked(*mainForm);
    return app.exec();
}
