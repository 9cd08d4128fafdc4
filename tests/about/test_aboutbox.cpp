/*
 * Checks the about box's texts, fixed size, child geometry and object names, every way of closing
 * it with the result each one gives, and its position over its owner. Closing and centring run
 * through the program's modal-dialog call while ScriptedDialogs answers the open box with a
 * callback.
 */
#include "about/aboutbox.h"
#include "scripteddialogs.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using hb::about::TAboutBox;
using hb::widgets::ScriptedDialogs;

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void showsProductAndVersion();
    void closesWithResult_data();
    void closesWithResult();
    void centredOverItsOwner();
};

void TestAboutBox::showsProductAndVersion() {
    QWidget owner;
    TAboutBox box(&owner);
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.ProductName->text(), QStringLiteral("Quorlen Hollenby"));
    QCOMPARE(box.Version->text(), QStringLiteral("Version 2.0"));
    QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
    QVERIFY(box.OKButton->isDefault());
    QCOMPARE(box.size(), QSize(354, 242));
    QCOMPARE(box.minimumSize(), box.maximumSize()); // not resizable
    QVERIFY(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(box.Panel1->geometry(), QRect(15, 24, 322, 177));
    QCOMPARE(box.ProductName->geometry(), QRect(8, 15, 308, 16));
    QCOMPARE(box.ProductName->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(box.Version->pos(), QPoint(126, 33));
    QCOMPARE(box.OKButton->geometry(), QRect(141, 209, 75, 25));
    // Each member pointer must be the child found under its own object name, so lookups by name
    // reach the same widgets as the members.
    for (QObject* part : {static_cast<QObject*>(box.Panel1), static_cast<QObject*>(box.ProductName),
                          static_cast<QObject*>(box.Version), static_cast<QObject*>(box.OKButton)})
        QCOMPARE(box.findChild<QObject*>(part->objectName()), part);
}

void TestAboutBox::closesWithResult_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // Keypad Enter carries KeypadModifier, so it is a separate key event from Return and gets its
    // own row.
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Return") << "return" << int(QDialog::Accepted);
    QTest::newRow("OK clicked") << "click" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close box") << "close" << int(QDialog::Rejected);
}

void TestAboutBox::closesWithResult() {
    QFETCH(QString, how);
    QFETCH(int, result);
    ScriptedDialogs script;
    QWidget owner;
    // The owner is shown so the box runs modal over a visible window.
    owner.show();
    TAboutBox box(&owner);
    bool stillOpen = true;
    // The callback runs while the box is open and modal.
    script.answerModal([&](QDialog& d) {
        if (how == QLatin1String("enter"))
            QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier);
        else if (how == QLatin1String("return"))
            QTest::keyClick(&d, Qt::Key_Return);
        else if (how == QLatin1String("click"))
            QTest::mouseClick(box.OKButton, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        stillOpen = d.isVisible(); // read before the seam rejects what is left open
    });
    // The value returned by execModal must match the result column of the row.
    QCOMPARE(hb::widgets::dialogs().execModal(box), result);
    QVERIFY(!stillOpen);
    // The script records, for each dialog it answered, whether that dialog was modal at the time.
    QVERIFY(script.asked().at(0).wasModal);
}

void TestAboutBox::centredOverItsOwner() {
    ScriptedDialogs script;
    QWidget owner;
    owner.setGeometry(100, 80, 1031, 659);
    owner.show();
    // The owner is waited for until exposed, so its frame geometry is settled before the box
    // positions itself over it.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TAboutBox box(&owner);
    QPoint boxCentre, ownerCentre;
    // Both centres are read inside the callback, while the box is shown; frame geometry includes
    // any window decoration.
    script.answerModal([&](QDialog& d) {
        boxCentre = d.frameGeometry().center();
        ownerCentre = owner.frameGeometry().center();
    });
    hb::widgets::dialogs().execModal(box);
    // A 30-pixel Manhattan tolerance allows for differing frame sizes; on failure the message
    // gives both centres.
    QVERIFY2((boxCentre - ownerCentre).manhattanLength() <= 30,
             qPrintable(QStringLiteral("box centre %1,%2, owner centre %3,%4")
                            .arg(boxCentre.x())
                            .arg(boxCentre.y())
                            .arg(ownerCentre.x())
                            .arg(ownerCentre.y())));
}

QTEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"
