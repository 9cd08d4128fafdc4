#include "app/passwordprompt.h"
#include "app/startup.h"
#include "web/browserenvironment.h"
#include "widgets/errorbox.h"
#include "widgets/windowsfonts.h"

#include <QApplication>

int main(int argc, char** argv) {
    hb::web::prepareWebBrowser();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(hb::widgets::ApplicationTitle));
    hb::widgets::loadWindowsFonts();
    hb::app::askTablePasswordsThroughDialogs();
    auto mainForm = hb::app::startUp(hb::app::programSteps());
    return app.exec();
}
