#pragma once

#include <QFrame>
#include <QPointer>

class QToolButton;

namespace hb::widgets {

// A panel with a caption on a title strip in the Windows XP manner over a white body. The button
// at the strip's right end folds the panel to its strip and unfolds it again. Children are placed
// at positions inside the whole panel, strip included; folded, the ones below the strip are
// hidden, so the keyboard cannot reach what cannot be seen.
class TitledPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool folded READ folded WRITE setFolded NOTIFY foldedChanged)
public:
    static constexpr int TitleHeight = 20;

    // `height` is the unfolded height; the panel keeps it whatever its layout offers.
    TitledPanel(const QString& caption, int height, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    bool folded() const { return m_folded; }
    void setFolded(bool folded);

    // The body below the title strip, inside the border.
    QRect bodyRect() const;

    QToolButton* foldButton() const { return m_foldButton; }

signals:
    void foldedChanged(bool folded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFoldButton();

    QString m_caption;
    int m_height;
    bool m_folded = false;
    QToolButton* m_foldButton;
    QList<QPointer<QWidget>> m_hiddenByFold;
};

} // namespace hb::widgets
