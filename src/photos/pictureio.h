#pragma once

#include <QObject>
#include <QPointer>

namespace hb::photos {

class DBPictureView;

// Reads picture files into the view it is attached to, synchronously.
class PictureIO : public QObject {
    Q_OBJECT
public:
    explicit PictureIO(QObject* parent = nullptr) : QObject(parent) {}

    void setAttachedView(DBPictureView* view) { m_view = view; }
    DBPictureView* attachedView() const { return m_view; }

    // Reads `path` by its extension into the attached view, which then holds it as its changed
    // picture. False when the extension is none of ours (nothing is read); throws hb::Error
    // when the file cannot be opened or read, and the view keeps its picture.
    bool loadFromFile(const QString& path);

private:
    QPointer<DBPictureView> m_view;
};

} // namespace hb::photos
