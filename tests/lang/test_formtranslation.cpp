// The translation components on a small window: what a first run writes, what a translated
// file shows, the value convention, the font, and files that cannot be read or written.
#include "lang/formlanguageresource.h"
#include "lang/languagestep.h"
#include "lang/messagetable.h"
#include "platform/errors.h"
#include "programfolder.h"
#include "widgets/grid.h"
#include "widgets/gridcolumn.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace hb;

namespace {

// A combo box whose list comes from elsewhere, as a data-aware lookup box's does.
class LookupBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// A box of our own with a button of its own, named for its tests.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    // The trailing action is the box's own button; firstRunWritesEveryCaptionInOrder expects no
    // line for it, since the box has no caption of its own.
    explicit DateBox(QWidget* parent) : QLineEdit(parent) {
        addAction(QIcon(), QLineEdit::TrailingPosition)->setObjectName(QStringLiteral("dropDown"));
    }
};

} // namespace

// One of each kind of component, named as a window's components are.
class TFixtureForm : public QWidget {
    Q_OBJECT
public:
    // The Tahoma 8 font set here is what the first run writes as FontName and FontSize. Pages and
    // panes are written by where they are placed, not by when they were created.
    TFixtureForm() {
        setObjectName(QStringLiteral("FixtureForm"));
        setWindowTitle(QStringLiteral("Fixture"));
        setFont(QFont(QStringLiteral("Tahoma"), 8));
        Label1 = named(new QLabel(QStringLiteral("Name"), this), "Label1");
        Label2 = named(new QLabel(QStringLiteral("Name"), this), "Label2");
        // Fixing the label to the width of "Name" lets translatedFileShowsOnEveryComponent check
        // that the label grows to fit a longer translation.
        Label2->setGeometry(10, 10, Label2->sizeHint().width(), 13);
        Panel1 = named(new QFrame(this), "Panel1");
        PageControl1 = named(new QTabWidget(this), "PageControl1");
        // The page is created without a parent; addTab gives it one.
        TabSheet1 = named(new QWidget, "TabSheet1");
        PageControl1->addTab(TabSheet1, QStringLiteral("First"));
        TabSheet2 = named(new QWidget, "TabSheet2");
        PageControl1->addTab(TabSheet2, QStringLiteral("Second"));
        PageControl1->setCurrentWidget(TabSheet2); // showing a page moves it among its siblings
        GroupBox1 = named(new QGroupBox(QStringLiteral("Address"), TabSheet1), "GroupBox1");
        cxSplitter1 = named(new QSplitter(TabSheet1), "cxSplitter1");
        cxButton2 = named(new QPushButton(QStringLiteral("Open"), cxSplitter1), "cxButton2");
        cxButton1 = named(new QPushButton(QStringLiteral("Close")), "cxButton1");
        // cxButton1 is created after cxButton2 but placed in pane 0, so "Close" comes before
        // "Open" in the written file.
        cxSplitter1->insertWidget(0, cxButton1);
        named(new DateBox(TabSheet1), "cxDBDateEdit1");
        ComboBox1 = named(new QComboBox(this), "ComboBox1");
        ComboBox1->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        // The lookup's item comes from its data; it is never written to the file and keeps its
        // text after a translated load.
        cxLookup1 = named(new LookupBox(this), "cxLookup1");
        cxLookup1->addItems({QStringLiteral("From the data")});
        // The grid's level and column take their names as strings. The level's caption is written
        // as "<>" and the column's as "<Date>".
        auto* grid = new widgets::Grid(QStringLiteral("cxGrid1"), this);
        cxGrid1Level1 = grid->addLevel(QStringLiteral("cxGrid1Level1"));
        cxGrid1Column1 =
            new widgets::GridColumn(QStringLiteral("cxGrid1Column1"), QStringLiteral("Date"), grid);
        // The action is written as DataSetInsert1_Caption, while N1, which sits only inside
        // PopupMenu1, is left out.
        DataSetInsert1 = named(new QAction(QStringLiteral("New"), this), "DataSetInsert1");
        auto* menu = named(new QMenu(this), "PopupMenu1");
        menu->addAction(named(new QAction(QStringLiteral("Open"), this), "N1"));
        named(new QTimer(this), "Timer1");
        // The two translators are created last; tests reach them through these members and load
        // them with lang::loadLanguage.
        smlFormLangRes1 = new lang::FormLanguageResource(this);
        smlMsgLangRes1 = new lang::MessageTable(this);
    }

    // Public so that tests can read each component's text after a load.
    QLabel* Label1;
    QLabel* Label2;
    QFrame* Panel1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QGroupBox* GroupBox1;
    QSplitter* cxSplitter1;
    QPushButton* cxButton1;
    QPushButton* cxButton2;
    QComboBox* ComboBox1;
    LookupBox* cxLookup1;
    widgets::GridLevel* cxGrid1Level1;
    widgets::GridColumn* cxGrid1Column1;
    QAction* DataSetInsert1;
    lang::FormLanguageResource* smlFormLangRes1;
    lang::MessageTable* smlMsgLangRes1;

private:
    // The object name set here is the prefix of the component's keys in the file, as in
    // "Label1_Caption". The pointer is returned with its own type so it can be assigned to a typed
    // member.
    template <class T> static T* named(T* component, const char* name) {
        component->setObjectName(QString::fromLatin1(name));
        return component;
    }
};

// Each test works in its own TempProgramFolder, where the translation files are looked for and
// written.
class TestFormTranslation : public QObject {
    Q_OBJECT
private slots:
    void switchedOffReadsAndWritesNothing();
    void firstRunWritesEveryCaptionInOrder();
    void translatedFileShowsOnEveryComponent();
    void valueConvention_data();
    void valueConvention();
    void font_data();
    void font();
    void encodingsOfOtherTools_data();
    void encodingsOfOtherTools();
    void switchedOnAtMostOnce();
    void unwritableFileKeepsWhatWasTranslated();
    void completeFilesNeedNoWriting();
    void unreadableFileIsNotWrittenOver();
    void languageNamesAsFileNames_data();
    void languageNamesAsFileNames();
};

namespace {

// "Hollenby.Forms." and "Hollenby.Constants." followed by the language name; load passes "Test" as
// that name.
const QString FormsFile = QStringLiteral("Hollenby.Forms.Test");
const QString ConstantsFile = QStringLiteral("Hollenby.Constants.Test");

// Loads both translators. As unwritableFileKeepsWhatWasTranslated shows, the forms file is handled
// before the constants file, and a failure there stops the load before the message table is
// switched on.
void load(TFixtureForm& form) {
    lang::loadLanguage(*form.smlFormLangRes1, *form.smlMsgLangRes1, QStringLiteral("Test"));
}

// Empty lines are dropped, so a trailing newline leaves no empty entry at the end of the list.
QStringList lines(const TempProgramFolder& folder, const QString& file) {
    return folder.text(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Same as elsewhere: the text of a thrown Error, or a null QString when nothing is thrown.
QString errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

} // namespace

// By default the form translator uses bracket completion and the message table does not. Until
// activated, neither reads or writes anything: showing the form leaves the folder empty.
void TestFormTranslation::switchedOffReadsAndWritesNothing() {
    TempProgramFolder folder;
    TFixtureForm form;
    QCOMPARE(form.smlFormLangRes1->fileName(), QStringLiteral("English.lang"));
    QCOMPARE(form.smlMsgLangRes1->fileName(), QStringLiteral("DefLang.ini"));
    QVERIFY(!form.smlFormLangRes1->active());
    QVERIFY(!form.smlMsgLangRes1->active());
    QVERIFY(form.smlFormLangRes1->completionRules().brackets);
    QVERIFY(!form.smlMsgLangRes1->completionRules().brackets);
    form.show();
    QCOMPARE(folder.files(), QStringList());
}

// With no files present, the load writes every entry: the font lines first, then the captions,
// each wrapped in brackets. The constants file gets one entry even though the fixture adds no
// message, without brackets, following the message table's completion rules.
void TestFormTranslation::firstRunWritesEveryCaptionInOrder() {
    TempProgramFolder folder;
    TFixtureForm form;
    load(form);
    // Pages and panes go by their place. Splitters, timers, menu items, a box's own button, the
    // translator and a lookup box's data list are left out.
    QCOMPARE(
        lines(folder, FormsFile),
        (QStringList{"[TFixtureForm]", "FixtureForm_FontName=<Tahoma>", "FixtureForm_FontSize=8",
                     "FixtureForm_FontCharset=1", "FixtureForm_Caption=<Fixture>",
                     "Label1_Caption=<Name>", "Label2_Caption=<Name>", "Panel1_Caption=<>",
                     "TabSheet1_Caption=<First>", "GroupBox1_Caption=<Address>",
                     "cxButton1_Caption=<Close>", "cxButton2_Caption=<Open>",
                     "TabSheet2_Caption=<Second>", "ComboBox1_Items[0]=<One>",
                     "ComboBox1_Items[1]=<Two>", "cxGrid1Level1_Caption=<>",
                     "cxGrid1Column1_Caption=<Date>", "DataSetInsert1_Caption=<New>"}));
    QCOMPARE(folder.text(ConstantsFile),
             QStringLiteral("[TFixtureForm]\n"
                            "StrThisrecordwillbedeleted=This record will be deleted, are you "
                            "sure?\n"));
    // The written defaults are the current texts, so nothing on the window changes.
    QCOMPARE(form.cxButton1->text(), QStringLiteral("Close"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Fixture"));
    // A second run finds everything and changes nothing.
    const QByteArray written = folder.read(FormsFile);
    TFixtureForm again;
    load(again);
    // Byte-for-byte equality shows that the second load found every entry and wrote nothing.
    QCOMPARE(folder.read(FormsFile), written);
    QCOMPARE(again.cxButton1->text(), QStringLiteral("Close"));
}

void TestFormTranslation::translatedFileShowsOnEveryComponent() {
    TempProgramFolder folder;
    // Values with or without brackets are both accepted. "<>" stands for an empty text. The font
    // lines, cxButton2 and TabSheet2 are left out on purpose.
    folder.write(FormsFile, "[TFixtureForm]\r\n"
                            "FixtureForm_Caption=Fikstur\r\n"
                            "Label1_Caption=<Ad>\r\n"
                            "Label2_Caption=Çok daha uzun bir etiket\r\n"
                            "Panel1_Caption=Pano\r\n"
                            "TabSheet1_Caption=Birinci\r\n"
                            "GroupBox1_Caption=Adres\r\n"
                            "cxButton1_Caption=Kapat\r\n"
                            "ComboBox1_Items[0]=Bir\r\n"
                            "ComboBox1_Items[1]=<>\r\n"
                            "cxGrid1Level1_Caption=Seviye\r\n"
                            "cxGrid1Column1_Caption=Tarih\r\n"
                            "DataSetInsert1_Caption=Yeni\r\n");
    folder.write(ConstantsFile, "[TFixtureForm]\r\nStrThisrecordwillbedeleted=Silinsin mi?\r\n");
    TFixtureForm form;
    load(form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Fikstur"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Ad"));
    QCOMPARE(form.Label2->text(), QStringLiteral("Çok daha uzun bir etiket"));
    QCOMPARE(form.Label2->width(), form.Label2->sizeHint().width()); // not cut to "Name"
    // A QFrame has no text of its own, so the panel's caption is kept as the dynamic "caption"
    // property.
    QCOMPARE(form.Panel1->property("caption").toString(), QStringLiteral("Pano"));
    QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("Birinci"));
    QCOMPARE(form.GroupBox1->title(), QStringLiteral("Adres"));
    QCOMPARE(form.cxButton1->text(), QStringLiteral("Kapat"));
    QCOMPARE(form.ComboBox1->itemText(0), QStringLiteral("Bir"));
    QCOMPARE(form.ComboBox1->itemText(1), QString());
    QCOMPARE(form.cxLookup1->itemText(0), QStringLiteral("From the data"));
    QCOMPARE(form.cxGrid1Level1->caption(), QStringLiteral("Seviye"));
    QCOMPARE(form.cxGrid1Column1->caption(), QStringLiteral("Tarih"));
    QCOMPARE(form.DataSetInsert1->text(), QStringLiteral("Yeni"));
    QCOMPARE(form.smlMsgLangRes1->message(QStringLiteral("StrThisrecordwillbedeleted")),
             QStringLiteral("Silinsin mi?"));
    // Only the missing entries were added, at the end of the section, in the window's order.
    QCOMPARE(lines(folder, FormsFile).mid(12),
             (QStringList{"DataSetInsert1_Caption=Yeni", "FixtureForm_FontName=<Tahoma>",
                          "FixtureForm_FontSize=8", "FixtureForm_FontCharset=1",
                          "cxButton2_Caption=<Open>", "TabSheet2_Caption=<Second>"}));
}

// A value is unwrapped only when it both begins with < and ends with >, so "<" alone and
// half-bracketed values are shown as written. An empty or blank value counts as missing: the
// default text is shown and the line is rewritten in place with brackets.
void TestFormTranslation::valueConvention_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("afterwards"); // the file's button line after the run
    const QByteArray head = "[TFixtureForm]\r\nLabel1_Caption=Ad\r\n";
    const QByteArray tail = "GroupBox1_Caption=Adres\r\n";
    const auto with = [&](const QByteArray& line) { return head + line + "\r\n" + tail; };
    QTest::newRow("bracketed") << with("cxButton1_Caption=<Kapat>") << "Kapat"
                               << "cxButton1_Caption=<Kapat>";
    QTest::newRow("plain") << with("cxButton1_Caption=Kapat") << "Kapat"
                           << "cxButton1_Caption=Kapat";
    QTest::newRow("empty brackets") << with("cxButton1_Caption=<>") << ""
                                    << "cxButton1_Caption=<>";
    QTest::newRow("lone <") << with("cxButton1_Caption=<") << "<"
                            << "cxButton1_Caption=<";
    QTest::newRow("ends in > alone") << with("cxButton1_Caption=Kapat>") << "Kapat>"
                                     << "cxButton1_Caption=Kapat>";
    QTest::newRow("begins with < alone") << with("cxButton1_Caption=<Kapat") << "<Kapat"
                                         << "cxButton1_Caption=<Kapat";
    QTest::newRow("empty: rewritten in place") << with("cxButton1_Caption=") << "Close"
                                               << "cxButton1_Caption=<Close>";
    QTest::newRow("blanks only: empty") << with("cxButton1_Caption=   ") << "Close"
                                        << "cxButton1_Caption=<Close>";
    // Section and key names match regardless of case, and the line keeps the spelling it had.
    QTest::newRow("names in other case")
        << QByteArray("[tfixtureFORM]\r\nLabel1_Caption=Ad\r\nCXBUTTON1_caption=Kapat\r\n") + tail
        << "Kapat"
        << "CXBUTTON1_caption=Kapat";
    // "<" + 3000 k + ">" is cut to its first 2047 characters, "<" followed by 2046 k. That has no
    // closing >, so the < stays visible, while the file keeps the full value.
    QTest::newRow("cut at 2047 characters")
        << with("cxButton1_Caption=<" + QByteArray(3000, 'k') + ">") << "<" + QString(2046, 'k')
        << "cxButton1_Caption=<" + QString(3000, 'k') + ">";
}

void TestFormTranslation::valueConvention() {
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QString, afterwards);
    TempProgramFolder folder;
    folder.write(FormsFile, file);
    TFixtureForm form;
    load(form);
    QCOMPARE(form.cxButton1->text(), shown);
    // The lines around the entry stay where they were.
    QCOMPARE(lines(folder, FormsFile).mid(1, 3),
             (QStringList{"Label1_Caption=Ad", afterwards, "GroupBox1_Caption=Adres"}));
    QCOMPARE(form.Label1->text(), QStringLiteral("Ad"));
}

void TestFormTranslation::font_data() {
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QStringList>("written"); // the font lines of the file afterwards

    // The file's values replace the form's font and charset.
    QTest::newRow("all given") << QByteArray("FixtureForm_FontName=<DejaVu Sans>\r\n"
                                             "FixtureForm_FontSize=12\r\n"
                                             "FixtureForm_FontCharset=162\r\n")
                               << "DejaVu Sans" << 12 << 162
                               << QStringList{"FixtureForm_FontName=<DejaVu Sans>",
                                              "FixtureForm_FontSize=12",
                                              "FixtureForm_FontCharset=162"};
    QTest::newRow("all missing: written back")
        << QByteArray() << "Tahoma" << 8 << 1
        << QStringList{"FixtureForm_FontName=<Tahoma>", "FixtureForm_FontSize=8",
                       "FixtureForm_FontCharset=1"};
    // A size of 0 and a charset of -1 are whole numbers in range, so they are not missing: the
    // form keeps Tahoma 8 and charset 1, and the file keeps them as written. A name without
    // brackets is taken as it stands.
    QTest::newRow("0 and -1 keep the current")
        << QByteArray("FixtureForm_FontName=DejaVu Serif\r\nFixtureForm_FontSize=0\r\n"
                      "FixtureForm_FontCharset=-1\r\n")
        << "DejaVu Serif" << 8 << 1
        << QStringList{"FixtureForm_FontName=DejaVu Serif", "FixtureForm_FontSize=0",
                       "FixtureForm_FontCharset=-1"};
    // An empty name, 9.5 and "x" count as missing and are rewritten in place with the form's
    // current values.
    QTest::newRow("not whole numbers count as missing")
        << QByteArray("FixtureForm_FontName=\r\nFixtureForm_FontSize=9.5\r\n"
                      "FixtureForm_FontCharset=x\r\n")
        << "Tahoma" << 8 << 1
        << QStringList{"FixtureForm_FontName=<Tahoma>", "FixtureForm_FontSize=8",
                       "FixtureForm_FontCharset=1"};
    // 99999 and 256 count as missing, so the charset must be at most 255; the name given is still
    // applied.
    QTest::newRow("out of range counts as missing")
        << QByteArray("FixtureForm_FontName=<DejaVu Sans>\r\nFixtureForm_FontSize=99999\r\n"
                      "FixtureForm_FontCharset=256\r\n")
        << "DejaVu Sans" << 8 << 1
        << QStringList{"FixtureForm_FontName=<DejaVu Sans>", "FixtureForm_FontSize=8",
                       "FixtureForm_FontCharset=1"};
}

void TestFormTranslation::font() {
    QFETCH(QByteArray, entries);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(int, charset);
    QFETCH(QStringList, written);
    TempProgramFolder folder;
    folder.write(FormsFile, "[TFixtureForm]\r\n" + entries);
    TFixtureForm form;
    load(form);
    QCOMPARE(form.font().family(), family);
    QCOMPARE(form.font().pointSize(), pointSize);
    // The charset has no place in QFont, so it is kept as a property on the form.
    QCOMPARE(form.property(lang::FormLanguageResource::CharsetProperty).toInt(), charset);
    // The controls that use the window's font follow it.
    QCOMPARE(form.cxButton1->font().family(), family);
    QCOMPARE(form.cxButton1->font().pointSize(), pointSize);
    QStringList fontLines;
    for (const QString& line : lines(folder, FormsFile))
        if (line.startsWith(QLatin1String("FixtureForm_Font")))
            fontLines << line;
    // Both lists are sorted because the font lines sit in place in some rows and are appended in
    // others.
    std::sort(fontLines.begin(), fontLines.end());
    std::sort(written.begin(), written.end());
    QCOMPARE(fontLines, written);
}

// The same text in four encodings; each row must show the same caption after loading.
void TestFormTranslation::encodingsOfOtherTools_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("[TFixtureForm]\r\ncxButton1_Caption=Schließen €\r\n");
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8();
    QTest::newRow("Windows-1252") << QByteArray("[TFixtureForm]\r\ncxButton1_Caption=Schlie\xDF"
                                                "en \x80\r\n");
    // The byte-order mark is followed by the string's UTF-16 code units as they lie in memory.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with a byte-order mark") << utf16;
}

void TestFormTranslation::encodingsOfOtherTools() {
    QFETCH(QByteArray, bytes);
    TempProgramFolder folder;
    folder.write(FormsFile, bytes);
    TFixtureForm form;
    load(form);
    QCOMPARE(form.cxButton1->text(), QStringLiteral("Schließen €"));
    // Completed, the file is written in the program's own encoding, its text kept.
    QVERIFY(folder.text(FormsFile).startsWith(
        QStringLiteral("[TFixtureForm]\ncxButton1_Caption=Schließen €\n")));
}

// A second activate neither reads again nor writes: the button keeps "Kapat" and the replaced file
// stays exactly as the test wrote it.
void TestFormTranslation::switchedOnAtMostOnce() {
    TempProgramFolder folder;
    folder.write(FormsFile, "[TFixtureForm]\r\ncxButton1_Caption=Kapat\r\n");
    TFixtureForm form;
    load(form);
    folder.write(FormsFile, "[TFixtureForm]\r\ncxButton1_Caption=Tamam\r\n");
    form.smlFormLangRes1->activate();
    QVERIFY(form.smlFormLangRes1->active());
    QCOMPARE(form.cxButton1->text(), QStringLiteral("Kapat"));
    QCOMPARE(folder.text(FormsFile), QStringLiteral("[TFixtureForm]\ncxButton1_Caption=Tamam\n"));
}

// Completing the file needs a write, and the read-only folder makes it throw "Unable to write to"
// with the path. The translation already read stays, the file is left unchanged, and no constants
// file is created.
void TestFormTranslation::unwritableFileKeepsWhatWasTranslated() {
    TempProgramFolder folder;
    folder.write(FormsFile, "[TFixtureForm]\r\nLabel1_Caption=Ad\r\n");
    TFixtureForm form;
    {
        ReadOnlyFolder readOnly(folder.path());
        QCOMPARE(errorOf([&] { load(form); }),
                 QStringLiteral("Unable to write to %1").arg(folder.file(FormsFile)));
    }
    QCOMPARE(form.Label1->text(), QStringLiteral("Ad"));
    QCOMPARE(folder.text(FormsFile), QStringLiteral("[TFixtureForm]\nLabel1_Caption=Ad\n"));
    // The constants file was not reached.
    QVERIFY(!form.smlMsgLangRes1->active());
    QCOMPARE(folder.files(), QStringList{FormsFile});
}

// The first window, in its own scope, writes complete files. With only a value edited, nothing is
// missing, so a load into a read-only folder succeeds and goes on to activate the message table.
void TestFormTranslation::completeFilesNeedNoWriting() {
    TempProgramFolder folder;
    {
        TFixtureForm first;
        load(first);
    }
    folder.write(FormsFile, folder.read(FormsFile).replace("<Close>", "Kapat"));
    TFixtureForm form;
    ReadOnlyFolder readOnly(folder.path());
    QCOMPARE(errorOf([&] { load(form); }), QString());
    QCOMPARE(form.cxButton1->text(), QStringLiteral("Kapat"));
    QVERIFY(form.smlMsgLangRes1->active());
}

// A folder where the file should be makes the read fail, and the load throws "Unable to read"
// without touching that path; captions keep their defaults.
void TestFormTranslation::unreadableFileIsNotWrittenOver() {
    TempProgramFolder folder;
    QDir(folder.path()).mkdir(FormsFile); // a folder where the file should be
    TFixtureForm form;
    QCOMPARE(errorOf([&] { load(form); }),
             QStringLiteral("Unable to read %1").arg(folder.file(FormsFile)));
    QVERIFY(QFileInfo(folder.file(FormsFile)).isDir());
    QCOMPARE(form.cxButton1->text(), QStringLiteral("Close"));
}

// / and NUL become %-escapes, and % itself becomes %25, so "pt%2FBR" gives "pt%252FBR" and cannot
// be confused with "pt/BR". Other letters and ".." are kept, and an empty name gives an empty
// suffix.
void TestFormTranslation::languageNamesAsFileNames_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "Turkish"
                           << "Turkish";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters of any language") << "Türkçe"
                                             << "Türkçe";
    QTest::newRow("slash") << "pt/BR"
                           << "pt%2FBR";
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "a%00b";
    QTest::newRow("percent sign") << "pt%2FBR"
                                  << "pt%252FBR";
    QTest::newRow("dots") << ".."
                          << "..";
}

void TestFormTranslation::languageNamesAsFileNames() {
    QFETCH(QString, language);
    QFETCH(QString, suffix);
    TempProgramFolder folder;
    TFixtureForm form;
    // Both files are created for every name, even an empty one, since a first run writes them.
    lang::loadLanguage(*form.smlFormLangRes1, *form.smlMsgLangRes1, language);
    QCOMPARE(folder.files(),
             (QStringList{"Hollenby.Constants." + suffix, "Hollenby.Forms." + suffix}));
}

// A full application object, because the fixture shows widgets.
QTEST_MAIN(TestFormTranslation)
#include "test_formtranslation.moc"
