#include "widgets/windowsfonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

class WindowsFontsTest : public QObject {
    Q_OBJECT
private slots:
    // The layouts assume these families; without them Qt substitutes wider fonts and captions
    // are cut.
    void designFontsResolveToThemselves() {
        QVERIFY(hb::widgets::loadWindowsFonts() >= 3);
        for (const char* family : {"Tahoma", "MS Sans Serif"}) {
            const QFontInfo info(QFont(QString::fromLatin1(family), 8));
            QCOMPARE(info.family(), QString::fromLatin1(family));
        }
    }
};

QTEST_MAIN(WindowsFontsTest)
#include "test_windowsfonts.moc"
