/*
 * Builds the connection wizard's fixed-size window and its probe connection, then runs the repair
 * sequence. create runs FormCreate under widgets::guarded. There, a probe opens ConnectionDB,
 * whose before-connect hook first reads the login and password from the local settings table. When
 * that fails, the attach script in ScriptMemo runs unattended, and only if a second probe also
 * fails is the window shown modally. In the modal phase Execute runs the hidden login script, then
 * the attach script, and CLOSE ends it.
 */
#include "settings/wizard/checkdbconnection.h"

#include "data/database.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "settings/localsettings.h"
#include "settings/localsettingstable.h"
#include "settings/wizard/scriptrun.h"
#include "settings/wizard/wizardpicture.h"
#include "settings/wizard/wizardscripts.h"
#include "widgets/dialogs.h"
#include "widgets/errorbox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace hb::settings {

namespace {

QFont tahoma(int points, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"), points);
    font.setBold(bold);
    return font;
}

// Shared setup of both script boxes; each list entry becomes one text line, so linesOf gives the
// same list back.
QPlainTextEdit* scriptBox(const QString& name, const QStringList& lines, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true); // Tab moves on, as in the window's keyboard order
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    return memo;
}

// The text box's lines as they are written to the script file.
QStringList linesOf(const QPlainTextEdit& memo) {
    // An empty box gives one empty line, so the script file then holds a single CR LF.
    return memo.toPlainText().split(QLatin1Char('\n'));
}

} // namespace

TDBConnectionForm::TDBConnectionForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DBConnectionForm"));
    buildWindow();
    // The probe objects are children of the form and are deleted with it; the destructor only
    // closes them.
    buildProbe();
}

TDBConnectionForm::~TDBConnectionForm() {
    try {
        // The probe is closed before the settings table that its before-connect hook opened.
        ConnectionDB->close();
        LocalSettingsTable->close();
    } catch (...) {
        // Closing a probe and an in-memory table does not fail in practice; the wizard goes anyway.
    }
}

void TDBConnectionForm::buildWindow() {
    setWindowTitle(QStringLiteral("Database Connection Wizard"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // 677 × 287 matches Panel6, which fills the window. The 169-wide picture label is 287 high and
    // does not scale its pixmap, so of the 312-high picture only the top 287 rows show.
    setFixedSize(677, 287);

    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::NoFrame);
    Panel6->setGeometry(0, 0, 677, 287);
    Panel6->setAutoFillBackground(true);
    QPalette white = Panel6->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel6->setPalette(white);

    Image1 = new QLabel(Panel6);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 169, 287);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(connectionWizardPicture());

    Label4 = new QLabel(QStringLiteral("Database Connection Error"), Panel6);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(178, 26, 219, 19);
    Label4->setFont(tahoma(12, true));
    Label4->setWordWrap(true);

    // ScriptMemo starts with the generated attach script; runScriptOf reads the box's current
    // text, so the user's edits are what runs.
    ScriptMemo = scriptBox(QStringLiteral("ScriptMemo"), attachScript(), Panel6);
    ScriptMemo->setGeometry(176, 60, 497, 69);
    ScriptMemo->setFrameShape(QFrame::NoFrame);
    ScriptMemo->setFont(tahoma(8));

    Label1 = new QLabel(QStringLiteral("You can fix the path of db files in the script and execute "
                                       "by clicking Execute button. "),
                        Panel6);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(176, 136, 404, 13);
    Label1->setFont(tahoma(8));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);

    Button2 = new QPushButton(QStringLiteral("Execute"), Panel6);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(176, 160, 75, 25);
    Button2->setFont(tahoma(8));

    // LoginMemo is never shown, yet Execute still runs its text before the attach script.
    LoginMemo = scriptBox(QStringLiteral("LoginMemo"), loginScript(), Panel6);
    LoginMemo->setGeometry(176, 192, 321, 89);
    LoginMemo->hide();

    Button1 = new QPushButton(QStringLiteral("CLOSE"), Panel6);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(536, 246, 89, 25);
    Button1->setFont(tahoma(8, true));

    // Return in the script box starts a new line; only a click or Space presses a button.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    // The order is script box, CLOSE, Execute, then LoginMemo, which focus skips while it is
    // hidden.
    setTabOrder(ScriptMemo, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, LoginMemo);

    connect(Button2, &QPushButton::clicked, this,
            [this] { widgets::guarded([this] { Button2Click(); }); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { widgets::guarded([this] { Button1Click(); }); });
}

void TDBConnectionForm::buildProbe() {
    // The starting params hold ProbeUser and an empty password; the before-connect hook replaces
    // both from the settings table on every open.
    ConnectionDB = new data::Database(QStringLiteral("ConnectionDB"), this);
    ConnectionDB->setAliasName(QStringLiteral("DocumentSQL"));
    ConnectionDB->setDatabaseName(QStringLiteral("ConnectionDB"));
    ConnectionDB->setLoginPrompt(false);
    ConnectionDB->params() = data::Params(
        {QStringLiteral("USER NAME=") + QLatin1String(ProbeUser), QStringLiteral("Password=")});
    ConnectionDB->beforeConnect.add([this](data::Database&) { ConnectionDBBeforeConnect(); });

    LocalSettingsTable = new settings::LocalSettingsTable(this);
    LocalSettingsTable->setObjectName(QStringLiteral("LocalSettingsTable"));
}

void TDBConnectionForm::create() {
    widgets::guarded([this] { FormCreate(); });
}

void TDBConnectionForm::FormCreate() {
    // The first probe runs while the window is still hidden.
    if (!probe()) {
        if (!runScriptOf(*ScriptMemo, ScriptWait::No))
            return; // no window: the main window goes on with its second attempt
        // The attach run is not waited for, so this pause gives it 5000 ms before the second
        // probe.
        platform::pause(AttachRunPauseMs);
    }
    // execModal returns once the user closes the window; no probe follows it, only ConnectionDB's
    // state is checked.
    if (!probe())
        widgets::dialogs().execModal(*this);
    // True after a successful second probe, or after an Execute click whose probe connected.
    if (ConnectionDB->connected())
        close();
}

void TDBConnectionForm::Button2Click() {
    // A successful probe leaves ConnectionDB connected. The runs below are not followed by a
    // probe, so the next click tells whether they worked.
    if (probe())
        return;
    // The attach run rewrites the script file, so the login run must have read it first: it is
    // waited for, within a bound, before the pause.
    if (!runScriptOf(*LoginMemo, ScriptWait::UntilItEnds))
        return;
    // This pause starts once the login run has ended or its 30000 ms wait limit has passed.
    platform::pause(LoginRunPauseMs);
    if (!runScriptOf(*ScriptMemo, ScriptWait::No))
        return;
    platform::pause(AttachRunPauseMs);
}

void TDBConnectionForm::Button1Click() {
    close();
}

void TDBConnectionForm::ConnectionDBBeforeConnect() {
    // The session has the table's password already: the main window's connect step added it.
    LocalSettingsTable->setTableName(settingsPath());
    LocalSettingsTable->open();
    ConnectionDB->params().setValue(QStringLiteral("USER NAME"),
                                    LocalSettingsTable->LocalSettingsTableSQLUser->asString());
    ConnectionDB->params().setValue(QStringLiteral("Password"),
                                    LocalSettingsTable->LocalSettingsTableSQLPassword->asString());
}

// Any std::exception or Abort from open counts as unreachable, including a failure of the
// before-connect hook to open the settings table; other exceptions pass on to the guard.
bool TDBConnectionForm::probe() {
    try {
        ConnectionDB->open();
        return true;
    } catch (const std::exception&) {
    } catch (const Abort&) {
    }
    return false;
}

// Only Error is caught. The message box gets the form as its parent only once the form is visible,
// so during the unattended run in FormCreate it has none.
bool TDBConnectionForm::runScriptOf(const QPlainTextEdit& memo, ScriptWait wait) {
    try {
        runScript(linesOf(memo), wait);
        return true;
    } catch (const Error& error) {
        widgets::MessageRequest request;
        request.caption = QString::fromLatin1(widgets::ApplicationTitle);
        request.text = error.text();
        request.buttons = QMessageBox::Ok;
        request.defaultButton = QMessageBox::Ok;
        widgets::dialogs().message(isVisible() ? this : nullptr, request);
        return false;
    }
}

void TDBConnectionForm::keyPressEvent(QKeyEvent* event) {
    // Escape would close the window and throw away an edited script: the window closes only
    // by "CLOSE" or its title-bar button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Centres on the primary screen's available area after the default show handling; for 1920 × 1040
// the centres are 959,519 and 338,143, so the window moves to 621,376.
void TDBConnectionForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void runConnectionWizard() {
    // The form lives on the stack, so its destructor closes the probe and the settings table when
    // create returns.
    TDBConnectionForm form;
    form.create();
}

} // namespace hb::settings
