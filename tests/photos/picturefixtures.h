#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

// The fixtures of make-fixtures.sh: 40 x 30 pictures, the top-left quarter yellow and the rest
// blue, in every format read.
namespace picturefixtures {

inline const QColor Yellow(0xF0, 0xC0, 0x20);
inline const QColor Blue(0x20, 0x50, 0xA0);

inline QString path(const QString& name) {
    return QStringLiteral(FIXTURES_DIR "/") + name;
}

inline QByteArray bytes(const QString& name) {
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return file.readAll();
}

inline bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The picture is the fixture's: its size, yellow at the top left, blue at the bottom right.
// Black-and-white fixtures only tell the two parts apart.
inline QString mismatch(const QImage& image, bool mono = false, int tolerance = 24) {
    if (image.size() != QSize(40, 30))
        return QStringLiteral("size %1 x %2").arg(image.width()).arg(image.height());
    const QColor topLeft = image.pixelColor(5, 5);
    const QColor bottomRight = image.pixelColor(32, 24);
    if (mono ? topLeft.lightness() == bottomRight.lightness()
             : !near(topLeft, Yellow, tolerance) || !near(bottomRight, Blue, tolerance))
        return QStringLiteral("colours %1 and %2").arg(topLeft.name(), bottomRight.name());
    return {};
}

} // namespace picturefixtures
