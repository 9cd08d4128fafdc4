/*
 * Exercises the first-office offer. On a fresh machine root it asks once, and the answer decides
 * whether an empty or demo office is laid out and the program then starts on it without the
 * connection wizard, or whether nothing is created at all. An office laid out beforehand means no
 * question is asked. A root that cannot be created reports one error and the offer returns false.
 */
#include "appfixture.h"

#include "app/firstoffice.h"
#include "app/officechoicedialog.h"
#include "data/query.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>

using hb::app::OfficeChoiceDialog;

class TestFirstOffice : public QObject {
    Q_OBJECT
private slots:
    void answerDecidesTheOffice_data();
    void answerDecidesTheOffice();
    void anOfficeLaidOutBeforeIsNotAsked();
    void aRootThatCannotBeMadeShowsTheErrorAndEnds();
};

namespace {

// Every file and folder below `folder`, relative to it.
QStringList tree(const QString& folder) {
    QStringList paths;
    // Hidden entries and subfolders are included, and the list is sorted, so two snapshots of the
    // same tree compare equal whatever order the iterator yields.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// Answers the office question by clicking `button`, or by pressing `key` when no button is named;
// keeps the question's text in `question` when given.
void answer(hb::widgets::ScriptedDialogs& dialogs, const QString& button, int key,
            QString* question = nullptr) {
    dialogs.answerModal([button, key, question](QDialog& dialog) {
        // The question text is read before answering, while the dialog is still open; the cast
        // assumes the dialog is an OfficeChoiceDialog.
        if (question)
            *question = qobject_cast<OfficeChoiceDialog*>(&dialog)->Question->text();
        // An empty button name means the answer is a key press instead.
        if (button.isEmpty())
            QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
        else
            dialog.findChild<QPushButton*>(button)->click();
    });
}

} // namespace

void TestFirstOffice::answerDecidesTheOffice_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<int>("properties"); // in the list once started

    QTest::newRow("empty office") << "EmptyButton" << 0 << true << 0;
    // The expected count is taken from the default InstallOptions, so it follows that default.
    QTest::newRow("demo office") << "DemoButton" << 0 << true
                                 << hb::setup::InstallOptions().demoProperties;
    // Return with no button named goes to the dialog's default button, which is expected to be the
    // empty office.
    QTest::newRow("Enter takes the empty office") << "" << int(Qt::Key_Return) << true << 0;
    QTest::newRow("cancelled") << "CancelButton" << 0 << false << 0;
    QTest::newRow("Escape") << "" << int(Qt::Key_Escape) << false << 0;
}

void TestFirstOffice::answerDecidesTheOffice() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, starts);
    QFETCH(int, properties);
    TempMachineRoot root;
    hb::widgets::ScriptedDialogs dialogs;
    QString question;
    answer(dialogs, button, key, &question);
    // A snapshot taken before the offer, used to show that a cancelled offer leaves the tree
    // untouched.
    const QStringList before = tree(root.path());

    QCOMPARE(hb::app::offerFirstOffice(), starts);
    QCOMPARE(dialogs.asked().size(), 1);
    const auto& asked = dialogs.asked().first();
    QCOMPARE(asked.kind, hb::widgets::ScriptedDialogs::Kind::Modal);
    QCOMPARE(asked.objectName, QStringLiteral("OfficeChoiceDialog"));
    QCOMPARE(asked.caption, QStringLiteral("Hollenby"));
    QVERIFY(asked.wasModal);
    // The question must name the root folder the office would go into.
    QVERIFY2(question.contains(root.path()), qPrintable(question)); // says where it goes
    if (!starts) {
        QCOMPARE(tree(root.path()), before); // nothing laid out, nothing said
        return;
    }

    // The program then opens on the new office without the connection wizard.
    RecordedSteps recorded;
    auto form = hb::app::startUp(recorded.steps());
    // Only the web step is recorded, so start-up called neither the wizard nor the language step.
    QCOMPARE(recorded.calls, QStringList{QStringLiteral("web")});
    // Still one dialog in total: starting up asked nothing more.
    QCOMPARE(dialogs.asked().size(), 1);
    QVERIFY(form->DocumentDatabase->connected());
    QCOMPARE(form->PropertyData->PropertyListQuery->recordCount(), properties);
}

void TestFirstOffice::anOfficeLaidOutBeforeIsNotAsked() {
    // InstalledOffice lays out an office beforehand, so the offer returns true without asking.
    InstalledOffice office;
    hb::widgets::ScriptedDialogs dialogs;
    QVERIFY(hb::app::offerFirstOffice());
    QCOMPARE(dialogs.asked().size(), 0);
}

void TestFirstOffice::aRootThatCannotBeMadeShowsTheErrorAndEnds() {
    TempMachineRoot temp;
    // A plain file named occupied is made first; the root is then set below it, so the root folder
    // cannot be created.
    QFile occupied(temp.file(QStringLiteral("occupied")));
    QVERIFY(occupied.open(QIODevice::WriteOnly));
    occupied.close();
    qputenv("HOLLENBY_ROOT", temp.file(QStringLiteral("occupied/office")).toLocal8Bit());
    hb::widgets::ScriptedDialogs dialogs;
    answer(dialogs, QStringLiteral("DemoButton"), 0);

    QVERIFY(!hb::app::offerFirstOffice());
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY2(dialogs.errors().first().contains(temp.file(QStringLiteral("occupied/office"))),
             qPrintable(dialogs.errors().first()));
    // The two dialogs asked are the office question and the error, in that order.
    QCOMPARE(dialogs.asked().size(), 2); // the question and the error, no more
}

HB_BROWSER_TEST_MAIN(TestFirstOffice)
#include "test_firstoffice.moc"
