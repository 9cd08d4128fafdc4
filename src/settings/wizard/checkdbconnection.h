#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace hb::data {
class Database;
}

namespace hb::settings {

class LocalSettingsTable;
enum class ScriptWait;

// The connection wizard. It repairs the local instance when the property database cannot be
// reached: it runs the attach script with the instance's query tool and, if its own probe
// connection still fails, shows itself modally so that the user can correct the folders in
// the script and run the scripts again. It lives only while the main window's creation step
// runs (see runConnectionWizard).
class TDBConnectionForm : public QDialog {
    Q_OBJECT
public:
    // The probe's login before its connect step has read the settings table.
    static constexpr const char* ProbeUser = "quorlen";
    // Pauses that give a started run time to finish.
    static constexpr int AttachRunPauseMs = 5000;
    static constexpr int LoginRunPauseMs = 1000;

    explicit TDBConnectionForm(QWidget* parent = nullptr);
    ~TDBConnectionForm() override;

    QFrame* Panel6;
    QLabel* Image1;
    QLabel* Label4;
    QPlainTextEdit* ScriptMemo;
    QLabel* Label1;
    QPushButton* Button2;
    QPlainTextEdit* LoginMemo;
    QPushButton* Button1;

    data::Database* ConnectionDB;
    settings::LocalSettingsTable* LocalSettingsTable;

    // The creation step: hidden probe, automatic attach run, and the modal phase when the probe
    // still fails. Returns when the wizard is done; an error is shown in the error box.
    void create();

    void FormCreate();
    void Button2Click(); // "Execute"
    void Button1Click(); // "CLOSE"
    void ConnectionDBBeforeConnect();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void buildProbe();
    // Connects the probe; false, without a word, when it cannot.
    bool probe();
    // Runs the text box's script; false when its file could not be written, which the user has
    // been told.
    bool runScriptOf(const QPlainTextEdit& memo, ScriptWait wait);
};

// Creates the wizard, runs its creation step and destroys it; the probe connection and the
// wizard's settings table close with it.
void runConnectionWizard();

} // namespace hb::settings
