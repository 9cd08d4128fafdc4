/*
 * Tests IniFile in three areas: reading that ignores case, edits that keep the rest of the text
 * intact, and values cut to MaxValueLength. Each test builds its own IniFile from text or from
 * scratch, so the tests share no state.
 */
#include "platform/inifile.h"

#include <QTest>

using hb::platform::IniFile;

class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void readsWithoutRegardToCase();
    void writesKeepTheRestOfTheFile();
    void longValuesAreCut();
};

void IniFileTest::readsWithoutRegardToCase() {
    IniFile ini;
    // The input has a leading comment, a value padded with spaces, an empty value and a second
    // section. The value comes back trimmed to "Hello", and the empty key still counts as present.
    ini.setText(QStringLiteral("; comment\n[Main]\nCaption = Hello \nEmpty=\n[Other]\nx=1\n"));
    QCOMPARE(ini.value(QStringLiteral("MAIN"), QStringLiteral("caption")), QStringLiteral("Hello"));
    QVERIFY(ini.contains(QStringLiteral("main"), QStringLiteral("EMPTY")));
    // A key that is not there yields the default passed as the third argument.
    QCOMPARE(ini.value(QStringLiteral("main"), QStringLiteral("missing"), QStringLiteral("d")),
             QStringLiteral("d"));
    // sections() and keys() return names as they are written in the text, not as they were asked
    // for: asking for "main" gives "Caption" and "Empty".
    QCOMPARE(ini.sections(), (QStringList{"Main", "Other"}));
    QCOMPARE(ini.keys(QStringLiteral("main")), (QStringList{"Caption", "Empty"}));
}

void IniFileTest::writesKeepTheRestOfTheFile() {
    IniFile ini;
    ini.setText(QStringLiteral("; keep me\n[A]\nk1=v1\nk2=\n\n[B]\nz=9\n"));
    ini.setValue(QStringLiteral("a"), QStringLiteral("K2"), QStringLiteral("filled")); // in place
    ini.setValue(QStringLiteral("A"), QStringLiteral("k3"), QStringLiteral("new"));    // end of A
    ini.setValue(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("3")); // new section
    // K2 keeps the caller's spelling and takes the place of k2. The new key k3 goes after the last
    // key of A and before the blank line. The new section C is added at the end. Every line ends
    // in CRLF although the input used LF.
    QCOMPARE(ini.text(), QStringLiteral("; keep me\r\n[A]\r\nk1=v1\r\nK2=filled\r\nk3=new\r\n\r\n"
                                        "[B]\r\nz=9\r\n[C]\r\nc=3\r\n"));
}

void IniFileTest::longValuesAreCut() {
    IniFile ini;
    // Both paths are cut: 3000 characters set directly, and 3000 characters read from text, each
    // come back MaxValueLength long.
    ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QString(3000, QLatin1Char('x')));
    QCOMPARE(ini.value(QStringLiteral("S"), QStringLiteral("k")).size(), IniFile::MaxValueLength);
    ini.setText(QStringLiteral("[S]\nk=") + QString(3000, QLatin1Char('y')));
    QCOMPARE(ini.value(QStringLiteral("S"), QStringLiteral("k")).size(), IniFile::MaxValueLength);
}

// Runs this class's slots with the program's arguments and returns qExec's failure count, which
// main adds to its total.
int runIniFileTests(int argc, char** argv) {
    IniFileTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_inifile.moc"
