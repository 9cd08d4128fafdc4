#pragma once

#include "widgets/dialogs.h"

#include <QObject>

namespace hb::photos {

// The file-open dialog for pictures: one file, a preview of the selected picture, and a filter
// list of every format the slots read ("All graphics" first), built afresh at each opening.
class OpenPictureDialog : public QObject {
    Q_OBJECT
public:
    explicit OpenPictureDialog(QObject* parent = nullptr) : QObject(parent) {}

    // The filter entries in order; the dialog starts on the first.
    static QList<widgets::FileFilter> filters();

    // Runs the dialog modally through the dialog seam; false when the user cancels.
    bool execute(QWidget* parent);
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

} // namespace hb::photos
