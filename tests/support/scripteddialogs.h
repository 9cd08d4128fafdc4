#pragma once

#include "platform/scopedhook.h"
#include "widgets/dialogs.h"

#include <QList>
#include <QQueue>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace hb::widgets {

// Dialogs for tests: answers are queued beforehand and every question asked is recorded, so a
// test never waits on a person. It installs itself for its lifetime and restores the dialogs
// that were in use before.
//
// A question without a queued answer gets the answer that commits to nothing: a message box
// its default button (OK for an error box), a password prompt or file chooser "cancel", a modal
// window "reject".
//
// While it is the dialogs in use, a modal window that comes up past it (one nobody would ever
// answer) fails the running test at once, naming the window, and is closed, so the test ends
// instead of waiting for ctest's timeout. Answers still queued when it goes fail the test as
// well: the box they were meant for never came.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Password, OpenFile, PrintPreview, Modal };

    struct Asked {
        Kind kind;
        QString caption{}; // message box or window caption
        QString text{};    // message text, password prompt or file filter
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons{};
        QString objectName{};        // modal windows: the window's name
        QString className{};         // modal windows: the window's class
        bool wasModal = false;       // modal windows: modal while the script ran
        QString previewFile{};       // print previews: a PDF of the pages they showed
        QList<FileFilter> filters{}; // file choosers: the type list
        bool hasPreview = false;     // file choosers: a preview of the selected file is offered
    };

    // Runs inside the modal loop of the window; whatever it leaves open is rejected afterwards.
    using ModalScript = std::function<void(QDialog& dialog)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void answerMessage(QMessageBox::StandardButton button) { m_messages.enqueue(button); }
    // Message boxes come up as real modal boxes, answered from inside their own loop once they
    // are active, so that the focus leaves the window and comes back as with a person.
    void showRealBoxes(bool on = true) { m_realBoxes = on; }
    void answerPassword(std::optional<QString> password) { m_passwords.enqueue(password); }
    void answerOpenFile(const QString& path) { m_files.enqueue(path); }
    void answerModal(ModalScript script) { m_modals.enqueue(std::move(script)); }

    const QList<Asked>& asked() const { return m_asked; }
    // The error boxes shown so far: their texts, in order.
    QStringList errors() const;
    // The messages of any kind shown so far: their texts, in order.
    QStringList messages() const;
    void clear() { m_asked.clear(); }

    QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> password(QWidget* parent, const QString& caption,
                                    const QString& prompt) override;
    QString openFileName(QWidget* parent, const FileRequest& request) override;
    void printPreview(QPrintPreviewDialog& preview) override;
    int execModal(QDialog& dialog) override;

private:
    class ModalWatch;
    int runModal(QDialog& dialog, Asked asked);
    // Runs `window` modally as the seam's own while `run` lasts.
    int runAnswered(QWidget& window, const std::function<int()>& run);
    void strayModal(QWidget& window);
    QStringList unusedAnswers() const;

    QList<Asked> m_asked;
    QQueue<QMessageBox::StandardButton> m_messages;
    QQueue<std::optional<QString>> m_passwords;
    QQueue<QString> m_files;
    QQueue<ModalScript> m_modals;
    QTemporaryDir m_previews;
    bool m_realBoxes = false;
    QList<QWidget*> m_answering; // the modal windows the seam runs now
    std::unique_ptr<ModalWatch> m_watch;
    platform::ScopedHook<Dialogs*> m_installed; // last: gone first, before what it answers with
};

} // namespace hb::widgets
