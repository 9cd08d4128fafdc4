/*
 * Checks `guarded`, which runs a callable, turns what it throws into an error box through the
 * dialog seam, and returns whether the callable ran to its end. A scripted seam records the boxes
 * for each kind of throw. The texts of hb errors, database errors and standard exceptions are
 * shown as they are, hb::Abort shows nothing, and any other throw shows a fixed text, each box
 * with only OK. The last test has no script in place; it catches the real box from a zero-delay
 * timer that fires inside the box's own event loop.
 */
#include "platform/errors.h"
#include "scripteddialogs.h"
#include "widgets/errorbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using hb::widgets::guarded;
using hb::widgets::ScriptedDialogs;

// Needed before a std::function can be a QTest data column.
Q_DECLARE_METATYPE(std::function<void()>)

class TestErrorBox : public QObject {
    Q_OBJECT
private slots:
    void guardReportsOrSwallows_data();
    void guardReportsOrSwallows();
    void realErrorBoxLooksAsTheUserSeesIt();
};

void TestErrorBox::guardReportsOrSwallows_data() {
    QTest::addColumn<std::function<void()>>("thrower");
    QTest::addColumn<QStringList>("errorBoxes");

    QTest::newRow("no error") << std::function<void()>([] {}) << QStringList();
    QTest::newRow("program error") << std::function<void()>([] {
        throw hb::Error(QStringLiteral("Field 'Type' must have a value"));
    }) << QStringList{QStringLiteral("Field 'Type' must have a value")};
    QTest::newRow("database error keeps the engine's text") << std::function<void()>([] {
        throw hb::DatabaseError(QStringLiteral("Login failed for user 'quorlen'."));
    }) << QStringList{QStringLiteral("Login failed for user 'quorlen'.")};
    QTest::newRow("non-ASCII text") << std::function<void()>([] {
        throw hb::Error(QStringLiteral("Straße „Überlingen“ nicht gefunden"));
    }) << QStringList{QStringLiteral("Straße „Überlingen“ nicht gefunden")};
    QTest::newRow("library error")
        << std::function<void()>([] { throw std::runtime_error("disk full"); })
        << QStringList{QStringLiteral("disk full")};
    // Abort ends the handler without a box, yet `guarded` still reports that it did not complete.
    QTest::newRow("declined confirmation is silent")
        << std::function<void()>([] { throw hb::Abort(); }) << QStringList();
    QTest::newRow("anything else still reported")
        << std::function<void()>([] { throw 42; })
        << QStringList{QStringLiteral("An unexpected error occurred.")};
}

void TestErrorBox::guardReportsOrSwallows() {
    QFETCH(std::function<void()>, thrower);
    QFETCH(QStringList, errorBoxes);
    ScriptedDialogs script;
    bool after = false;
    const bool completed = guarded([&] {
        thrower();
        after = true;
    });
    // A handler that failed stops at the error; the rest of it does not run.
    QCOMPARE(completed, errorBoxes.isEmpty() && after);
    QCOMPARE(script.errors(), errorBoxes);
    QCOMPARE(script.asked().size(), errorBoxes.size());
    for (const auto& asked : script.asked())
        QCOMPARE(asked.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestErrorBox::realErrorBoxLooksAsTheUserSeesIt() {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // `guarded` blocks in the box's exec, so this timer fires inside that loop, reads the box and
    // closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        QTest::keyClick(box, Qt::Key_Return); // OK is the default button
    });
    QVERIFY(!guarded([] { throw hb::Error(QStringLiteral("Cannot open LocalSettings.DB")); }));
    QCOMPARE(caption, QStringLiteral("Hollenby"));
    QCOMPARE(text, QStringLiteral("Cannot open LocalSettings.DB"));
    QCOMPARE(icon, QMessageBox::Critical);
    // A platform may add an ampersand mnemonic to "OK"; stripping it compares the plain text.
    QCOMPARE(buttons.replaceInStrings(QStringLiteral("&"), QString()),
             QStringList{QStringLiteral("OK")});
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestErrorBox)
#include "test_errorbox.moc"
