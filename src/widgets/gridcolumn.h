#pragma once

#include <QObject>
#include <QString>

namespace hb::widgets {

// One column of a grid view: the field it shows, its header and its width. It is a named
// component of its own, so that translations and tests can address it by name.
class GridColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
public:
    GridColumn(const QString& name, const QString& fieldName, QObject* parent = nullptr);

    QString fieldName() const { return m_fieldName; }

    // The header text; a column without a caption of its own (a null one) shows its field's
    // name, an empty caption shows nothing.
    QString caption() const { return m_caption.isNull() ? m_fieldName : m_caption; }
    void setCaption(const QString& caption);

    int width() const { return m_width; } // pixels; 0 lets the view choose
    void setWidth(int width) { m_width = width; }

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // Whether the header offers a filter drop-down where the grid lets the user filter.
    bool filterable() const { return m_filterable; }
    void setFilterable(bool filterable) { m_filterable = filterable; }

signals:
    void captionChanged();

private:
    QString m_fieldName;
    QString m_caption;
    int m_width = 0;
    bool m_visible = true;
    bool m_filterable = true;
};

} // namespace hb::widgets
