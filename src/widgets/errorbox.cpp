#include "widgets/errorbox.h"

#include "data/dataset.h"
#include "platform/errors.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <exception>

namespace hb::widgets {

void showErrorBox(const QString& text) {
    MessageRequest request;
    request.icon = QMessageBox::Critical;
    request.caption = QString::fromLatin1(ApplicationTitle);
    request.text = text;
    request.buttons = QMessageBox::Ok;
    request.defaultButton = QMessageBox::Ok;
    dialogs().message(QApplication::activeWindow(), request);
}

namespace {

// A change refused because another workstation changed or deleted the record: the user may keep
// it (and try again) or give it up and see what is stored now.
void showConflictBox(const data::RecordConflict& conflict) {
    data::DataSet* dataSet = conflict.dataSet();
    const bool pending = dataSet && (dataSet->state() == data::DataSetState::Edit ||
                                     dataSet->state() == data::DataSetState::Insert);
    if (!pending) {
        showErrorBox(conflict.text());
        return;
    }
    MessageRequest request;
    request.icon = QMessageBox::Critical;
    request.caption = QString::fromLatin1(ApplicationTitle);
    request.text =
        conflict.text() + QStringLiteral("\n\nChoose Discard to drop your changes and see the "
                                         "record as it is stored now.");
    request.buttons = QMessageBox::Ok | QMessageBox::Discard;
    request.defaultButton = QMessageBox::Ok;
    if (dialogs().message(QApplication::activeWindow(), request) != QMessageBox::Discard)
        return;
    if (data::DataSet* still = conflict.dataSet()) // the box's loop may have freed it
        guarded([still] { still->revertToStored(); });
}

} // namespace

bool guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const Abort&) {
    } catch (const data::RecordConflict& conflict) {
        showConflictBox(conflict);
    } catch (const Error& error) {
        showErrorBox(error.text());
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // Nothing may escape into Qt's event loop; say at least that something went wrong.
        showErrorBox(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

} // namespace hb::widgets
