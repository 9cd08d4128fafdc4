// The language step of the main window's show step, on the real window over a demo office,
// with a throwaway program folder.
#include "appfixture.h"
#include "programfolder.h"

#include "app/dockpanel.h"
#include "app/startupsteps.h"
#include "lang/formlanguageresource.h"
#include "lang/messagetable.h"
#include "property/propertyactions.h"
#include "property/propertypage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using hb::app::TREMainForm;

// Qt Test case: each private slot runs as one test function, and a slot ending in _data fills the
// rows that the slot of the same name reads with QFETCH.
class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void firstRunWritesBothFiles();
    void everyShownCaptionIsTranslated();
    void closeButtonAndDeleteQuestion_data();
    void closeButtonAndDeleteQuestion();
    void languageNames_data();
    void languageNames();
    void readOnlyProgramFolderSkipsTheRestOfTheShowStep();
    void shippedTurkish();
    void setupChoosesTheLanguageKeepingTheLogin();
};

namespace {

// The two files the language step keeps in the program folder for the language "Klingon": the
// forms file holds font settings and component captions, and the constants file holds messages.
const QString KlingonForms = QStringLiteral("Hollenby.Forms.Klingon");
const QString KlingonConstants = QStringLiteral("Hollenby.Constants.Klingon");

// A demo office in `language`, started with the program's own language step; the other
// steps are recorded.
struct LanguageOffice : DemoOffice {
    // Stores `language` in the local settings before any window exists, so the real language step
    // reads it when start() runs.
    explicit LanguageOffice(const QString& language) {
        hb::setup::writeLocalSettings(QStringLiteral("quorlen"), QString(), language);
    }
    // Copies the recorded steps and swaps in only the program's own loadLanguage, so language
    // files are read and written for real while the other steps just record their names in
    // recorded.calls.
    hb::app::StartupSteps languageSteps() {
        hb::app::StartupSteps steps = recorded.steps();
        steps.loadLanguage = hb::app::programSteps().loadLanguage;
        return steps;
    }
    // Runs the program's startup with these steps and returns the window it made.
    std::unique_ptr<TREMainForm> start() { return hb::app::startUp(languageSteps()); }
};

// Splitting on '\n' with SkipEmptyParts drops the empty piece after the final newline and any
// blank line, so "[TREMainForm]\nX=<a>\n" gives exactly two lines.
QStringList lines(const TempProgramFolder& folder, const QString& file) {
    return folder.text(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every caption the window shows, in its own widgets: labels, buttons and check boxes, group
// box titles, tabs, the dock panel's title, grid headers and the window's title.
QStringList shownCaptions(TREMainForm& form) {
    // The window's title goes in first, since the form is not among its own children and the loop
    // never reads it.
    QStringList shown{form.windowTitle()};
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->window() != &form) // popups such as a date box's calendar
            continue;
        // QCheckBox, QPushButton and QToolButton all derive from QAbstractButton, so one branch
        // covers them; only horizontal headers with a model are read, which leaves vertical
        // headers out.
        if (auto* label = qobject_cast<QLabel*>(widget))
            shown << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            shown << group->title();
        else if (auto* dock = qobject_cast<QDockWidget*>(widget))
            shown << dock->windowTitle();
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->tabText(i);
        else if (auto* header = qobject_cast<QHeaderView*>(widget);
                 header && header->orientation() == Qt::Horizontal && header->model())
            for (int i = 0; i < header->count(); ++i)
                shown << header->model()->headerData(i, Qt::Horizontal).toString();
    }
    // Blank captions are dropped, since an empty string neither starts nor ends with '{' and would
    // fail the brace check in everyShownCaptionIsTranslated.
    shown.removeAll(QString());
    return shown;
}

} // namespace

// With no language files present, one start in Klingon must create both from the window's English
// captions and report no error.
void TestLanguage::firstRunWritesBothFiles() {
    TempProgramFolder folder;
    LanguageOffice office(QStringLiteral("Klingon"));
    auto form = office.start();
    QCOMPARE(office.dialogs.errors(), QStringList());
    // Only these two files appear; nothing else is written into the program folder.
    QCOMPARE(folder.files(), (QStringList{KlingonConstants, KlingonForms}));
    // The constants entry is written as plain English, while the forms entries below are written
    // between angle brackets.
    QCOMPARE(folder.text(KlingonConstants),
             QStringLiteral("[TREMainForm]\nStrThisrecordwillbedeleted=This record will be "
                            "deleted, are you sure?\n"));

    const QStringList forms = lines(folder, KlingonForms);
    // The first eight lines fix the layout: section header, the window's font name, size and
    // charset, its title, then component captions, starting with the two top panels' empty ones.
    QCOMPARE(forms.mid(0, 8),
             (QStringList{"[TREMainForm]", "REMainForm_FontName=<Tahoma>", "REMainForm_FontSize=8",
                          "REMainForm_FontCharset=1", "REMainForm_Caption=<Quorlen Hollenby 2.0>",
                          "Panel1_Caption=<>", "Panel4_Caption=<>", "cxButton6_Caption=<About>"}));
    // A few of each kind, in the window's order.
    const QStringList expected{"cxButton1_Caption=<Close>",
                               "dxDockPanel1_Caption=<Property List>",
                               "cxGridLevel6_Caption=<>",
                               "cxGridDBTableView6Type_Caption=<Property Type>",
                               "TabSheet23_Caption=<Property>",
                               "GroupBox14_Caption=<Property>",
                               "cxDBTextEdit42Label_Caption=<Style/Constraction>",
                               "DBCheckBox1_Caption=<Active>",
                               "TabSheet5_Caption=<Detailed Description>",
                               "cxDBCheckBox1_Caption=<Compactor-Trash>",
                               "cxGrid1DBTableView1DBColumn2_Caption=<Description>",
                               "DataSetDelete1_Caption=<Delete>",
                               "TabSheet2_Caption=<Query>",
                               "TabSheet9_Caption=<Web Server>"};
    // Each expected line must turn up strictly after the one before it: with
    // "cxButton1_Caption=<Close>" found at index 9, the next search starts at 9 and must return
    // more than 9, so order is checked and one line cannot match twice.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = forms.indexOf(line, at);
        QVERIFY2(found > at, qPrintable(line));
        at = found;
    }
    // The splitter and the two language resource components get no entries of their own.
    for (const QString& line : forms)
        QVERIFY2(!line.startsWith(QLatin1String("cxSplitter1")) &&
                     !line.startsWith(QLatin1String("smlFormLangRes1")) &&
                     !line.startsWith(QLatin1String("smlMsgLangRes1")),
                 qPrintable(line));
    // Every entry is new, so every caption stays English.
    QCOMPARE(form->cxButton1->text(), QStringLiteral("Close"));
    QCOMPARE(form->PageControl8->tabText(0), QStringLiteral("Property"));
    // The language step went through, so startup went on to the recorded "web" step, the only
    // recorded call.
    QCOMPARE(office.recorded.calls, QStringList{QStringLiteral("web")});
    // The advertising form is shown as well, another sign that the rest of the show step ran.
    QVERIFY(form->AdvertisingForm->isVisible());
}

void TestLanguage::everyShownCaptionIsTranslated() {
    TempProgramFolder folder;
    LanguageOffice office(QStringLiteral("Klingon"));
    // The first start only lays out the files; reset() destroys that window before the second
    // start reads them.
    office.start().reset();
    // Every entry the first run wrote, translated: "<Close>" becomes "{Close}".
    QString translated = folder.text(KlingonForms);
    // Rewrites each bracketed value, the character class stopping at a newline so one match never
    // spans two entries: "cxButton1_Caption=<Close>\n" becomes "cxButton1_Caption={Close}\n" and
    // "Panel1_Caption=<>\n" becomes "Panel1_Caption={}\n", while unbracketed values such as
    // FontSize=8 stay as they are.
    translated.replace(QRegularExpression(QStringLiteral("=<([^\\n]*)>\\n")),
                       QStringLiteral("={\\1}\n"));
    // "{Tahoma}" names no font, so the font entry is set to a real family, which the checks at the
    // end compare against.
    translated.replace(QStringLiteral("_FontName={Tahoma}"),
                       QStringLiteral("_FontName=DejaVu Sans"));
    folder.write(KlingonForms, translated.toUtf8());

    auto form = office.start();
    QCOMPARE(office.dialogs.errors(), QStringList());
    const QStringList shown = shownCaptions(*form);
    // A floor on the count, so a capture that found almost nothing cannot pass the loop below by
    // having nothing to check.
    QVERIFY(shown.size() > 50);
    // The braces show that each caption came from the file rather than from the built-in English.
    for (const QString& text : shown)
        QVERIFY2(text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')),
                 qPrintable(text));
    QCOMPARE(form->font().family(), QStringLiteral("DejaVu Sans"));
    // The font reaches child widgets too, not only the form.
    QCOMPARE(form->cxButton1->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(folder.text(KlingonForms), translated); // nothing was missing
}

// The first row keeps a bracketed translation; the second has an entry with no value, which is
// treated as missing: the caption stays English and the entry is written back in brackets.
void TestLanguage::closeButtonAndDeleteQuestion_data() {
    QTest::addColumn<QByteArray>("closeEntry");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("bracketed word") << QByteArray("cxButton1_Caption=<Kapat>") << "Kapat"
                                    << "cxButton1_Caption=<Kapat>";
    QTest::newRow("empty entry") << QByteArray("cxButton1_Caption=") << "Close"
                                 << "cxButton1_Caption=<Close>";
}

void TestLanguage::closeButtonAndDeleteQuestion() {
    QFETCH(QByteArray, closeEntry);
    QFETCH(QString, close);
    QFETCH(QString, rewritten);
    TempProgramFolder folder;
    // Lines end in "\r\n" and the query tab's entry has no brackets, so both forms are read as
    // written.
    folder.write(KlingonForms,
                 "[TREMainForm]\r\n" + closeEntry + "\r\nTabSheet2_Caption=Sorgu\r\n");
    folder.write(
        KlingonConstants,
        "[TREMainForm]\r\nStrThisrecordwillbedeleted=<Bu kayıt silinecek, emin misiniz?>\r\n");
    LanguageOffice office(QStringLiteral("Klingon"));
    auto form = office.start();
    QCOMPARE(form->cxButton1->text(), close);
    // The unbracketed "Sorgu" entry stays as it was; only the close button's entry may be
    // rewritten.
    QCOMPARE(lines(folder, KlingonForms).mid(0, 3),
             (QStringList{"[TREMainForm]", rewritten, "TabSheet2_Caption=Sorgu"}));

    // The answer is queued before the action fires, because the question is asked inside
    // trigger().
    office.dialogs.answerMessage(QMessageBox::No);
    form->PropertyPage->ActionList1->DataSetDelete1->trigger();
    // The question is the constants file's value with its brackets taken off.
    QCOMPARE(office.dialogs.messages(),
             QStringList{QStringLiteral("Bu kayıt silinecek, emin misiniz?")});
    QCOMPARE(form->PropertyData->PropertyListQuery->recordCount(), 5); // declined: kept
}

// The language name is used as typed: only exactly "English" means no files at all, and any other
// name becomes the file suffix.
void TestLanguage::languageNames_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("English: no file at all") << "English" << QStringList();
    QTest::newRow("english is not English")
        << "english" << QStringList{"Hollenby.Constants.english", "Hollenby.Forms.english"};
    QTest::newRow("empty is not English")
        << "" << QStringList{"Hollenby.Constants.", "Hollenby.Forms."};
    // "pt/BR" gives "pt%2FBR": the slash is percent-encoded, so the name stays a single file in
    // the program folder.
    QTest::newRow("a slash cannot be in a file name")
        << "pt/BR" << QStringList{"Hollenby.Constants.pt%2FBR", "Hollenby.Forms.pt%2FBR"};
}

void TestLanguage::languageNames() {
    QFETCH(QString, language);
    QFETCH(QStringList, files);
    TempProgramFolder folder;
    LanguageOffice office(language);
    auto form = office.start();
    QCOMPARE(folder.files(), files);
    // Both language resources are active exactly when files were written, so English leaves them
    // off.
    QCOMPARE(form->smlFormLangRes1->active(), !files.isEmpty());
    QCOMPARE(form->smlMsgLangRes1->active(), !files.isEmpty());
    QCOMPARE(office.dialogs.errors(), QStringList());
    // In every case the show step runs to its end.
    QVERIFY(form->AdvertisingForm->isVisible());
}

void TestLanguage::readOnlyProgramFolderSkipsTheRestOfTheShowStep() {
    TempProgramFolder folder;
    // One translated entry, so starting must both apply it and add the missing captions, and
    // adding them is the write that fails.
    folder.write(KlingonForms, "[TREMainForm]\r\ncxButton1_Caption=Kapat\r\n");
    LanguageOffice office(QStringLiteral("Klingon"));
    // The window is built by hand rather than with start(), so that only show() runs while the
    // folder is read-only.
    auto form = std::make_unique<TREMainForm>(office.languageSteps());
    form->create();
    // The advertising form is created before show(), so it exists for the check below that it
    // stayed hidden.
    form->createAdvertisingForm();
    {
        // The folder is made read-only just around show(), which runs the language step.
        ReadOnlyFolder readOnly(folder.path());
        form->show();
    }
    // The one error names the forms file, the write the step needed for the missing captions.
    QCOMPARE(office.dialogs.errors(),
             QStringList{QStringLiteral("Unable to write to %1").arg(folder.file(KlingonForms))});
    QVERIFY(form->isVisible());
    QCOMPARE(form->cxButton1->text(), QStringLiteral("Kapat")); // applied before the failure
    QCOMPARE(office.recorded.calls, QStringList());             // no start page
    QVERIFY(!form->AdvertisingForm->isVisible());
    // The message resource stays off and the constants file is never created, as the next check
    // confirms.
    QVERIFY(!form->smlMsgLangRes1->active());
    QCOMPARE(folder.files(), QStringList{KlingonForms});
    QCOMPARE(folder.text(KlingonForms), QStringLiteral("[TREMainForm]\ncxButton1_Caption=Kapat\n"));
}

void TestLanguage::shippedTurkish() {
    // The shipped files are read from the folder named by the environment variable, or from ../bin
    // beside the test executable when it is unset.
    const QDir bin(qEnvironmentVariable("HOLLENBY_BIN_DIR", QCoreApplication::applicationDirPath() +
                                                                QStringLiteral("/../bin")));
    TempProgramFolder folder;
    // Copies of the shipped files go into the throwaway folder, so anything the step writes back
    // never touches the real ones.
    for (const QString name : {"Hollenby.Forms.Turkish", "Hollenby.Constants.Turkish"}) {
        QFile shipped(bin.filePath(name));
        QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
        folder.write(name, shipped.readAll());
    }
    LanguageOffice office(QStringLiteral("Turkish"));
    auto form = office.start();
    QCOMPARE(office.dialogs.errors(), QStringList());
    QCOMPARE(form->cxButton1->text(), QStringLiteral("Kapat"));
    QCOMPARE(form->cxButton4->text(), QStringLiteral("Sil"));
    QCOMPARE(form->PageControl8->tabText(0), QStringLiteral("Emlak"));
    QCOMPARE(form->PageControl8->tabText(2), QStringLiteral("Web Sunucusu"));
    QCOMPARE(form->dxDockPanel1->windowTitle(), QStringLiteral("Emlak Listesi"));
    QCOMPARE(form->property(hb::lang::FormLanguageResource::CharsetProperty).toInt(), 162);
    // Messages are looked up by key in the constants file, and the value comes back without
    // brackets.
    QCOMPARE(form->smlMsgLangRes1->message(QStringLiteral("StrThisrecordwillbedeleted")),
             QStringLiteral("Bu kayıt silinecek, emin misiniz?"));
    // The shipped file covers every caption of the window: a caption it lacked would have been
    // added in English, between brackets.
    for (const QString& line : lines(folder, QStringLiteral("Hollenby.Forms.Turkish")))
        QVERIFY2(!line.contains(QLatin1String("=<")) || line.endsWith(QLatin1String("=<>")),
                 qPrintable(line));
}

// The office starts in English; installing over it with Klingon must change the language while
// keeping the database login.
void TestLanguage::setupChoosesTheLanguageKeepingTheLogin() {
    TempProgramFolder folder;
    LanguageOffice office(QStringLiteral("English"));
    hb::setup::InstallOptions options;
    options.language = QStringLiteral("Klingon");
    hb::setup::installMachine(options); // over the office laid out already
    auto form = office.start();
    QCOMPARE(office.dialogs.errors(), QStringList());
    // The database connection still opens after the reinstall, so the login was kept.
    QVERIFY(form->DocumentDatabase->connected());
    // Klingon is in effect: both its files were written on start.
    QCOMPARE(folder.files(), (QStringList{KlingonConstants, KlingonForms}));
}

HB_BROWSER_TEST_MAIN(TestLanguage)
#include "test_language.moc"
