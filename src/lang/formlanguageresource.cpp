/*
 * Applies a window's language file. The font's family, size and character set come first, then the
 * window's title, then each component's caption and each line of its list. Keys are built from
 * object names, such as "Form_Caption" or "Box_Items[2]". Each text is read through its
 * ComponentText before a translation replaces it, so a missing entry is completed with the current
 * text. Font entries the file lacks are written from the window's current font.
 */
#include "lang/formlanguageresource.h"

#include "lang/componenttexts.h"

#include <QWidget>

namespace hb::lang {

namespace {

// A whole number from a font entry within [lowest, highest]; nothing for one that is missing,
// is not a whole number or lies outside.
std::optional<int> wholeNumber(const std::optional<QString>& value, int lowest, int highest) {
    if (!value)
        return std::nullopt;
    bool ok = false;
    // Brackets are taken off first, so "<12>" reads as 12. A text that is not a number gives
    // nothing.
    const int number = withoutBrackets(*value).trimmed().toInt(&ok);
    if (!ok || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

// The current text is read even when a translation exists, because translate needs it to complete
// a missing entry.
void translate(LanguageFile& file, const QString& key, const ComponentText& text) {
    if (const std::optional<QString> translation = file.translate(key, text.read()))
        text.write(*translation);
}

} // namespace

FormLanguageResource::FormLanguageResource(QWidget* window)
    : LanguageResource(QStringLiteral("smlFormLangRes1"), QStringLiteral("English.lang"),
                       {.autoCreate = true, .brackets = true, .ignoreEmptyTexts = false}, window),
      m_window(window) {}

void FormLanguageResource::apply(LanguageFile& file) {
    // The font comes first, so a hand-placed label that resizes to its new caption is measured in
    // the new font.
    applyFont(file);
    const QString form = m_window->objectName();
    translate(file, form + QStringLiteral("_Caption"),
              {[this] { return m_window->windowTitle(); },
               [this](const QString& text) { m_window->setWindowTitle(text); }});
    for (QObject* component : componentsOf(m_window)) {
        const QString name = component->objectName();
        if (const std::optional<ComponentText> caption = captionOf(component))
            translate(file, name + QStringLiteral("_Caption"), *caption);
        if (const std::optional<ComponentList> list = listOf(component))
            for (int i = 0; i < list->lines.size(); ++i)
                translate(file, QStringLiteral("%1_%2[%3]").arg(name, list->property).arg(i),
                          list->lines[i]);
    }
}

void FormLanguageResource::applyFont(LanguageFile& file) {
    const QString form = m_window->objectName();
    const QString nameKey = form + QStringLiteral("_FontName");
    const QString sizeKey = form + QStringLiteral("_FontSize");
    const QString charsetKey = form + QStringLiteral("_FontCharset");
    QFont font = m_window->font();

    if (const std::optional<QString> name = file.value(nameKey)) {
        // A family written as "<>" is empty once unbracketed, so it keeps the current family.
        if (const QString family = withoutBrackets(*name); !family.isEmpty())
            font.setFamily(family);
    } else
        file.complete(nameKey, QLatin1Char('<') + font.family() + QLatin1Char('>'));

    // 0 keeps the size; a negative size is a height in pixels, as Windows reads it.
    constexpr int LargestSize = 1638;
    // "12" sets 12 points, "-16" sets 16 pixels and "0" changes nothing. "2000" is out of range,
    // is treated as missing and is overwritten with the current size.
    if (const std::optional<int> size =
            wholeNumber(file.value(sizeKey), -LargestSize, LargestSize)) {
        if (*size > 0)
            font.setPointSize(*size);
        else if (*size < 0)
            font.setPixelSize(-*size);
    } else {
        // A font sized in pixels has a point size of -1, so its size is written as the negative
        // pixel size, the same convention reading uses.
        const int current = font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
        file.complete(sizeKey, QString::number(current));
    }
    m_window->setFont(font);

    // A window without the property starts from DefaultCharset.
    const QVariant held = m_window->property(CharsetProperty);
    int charset = held.isValid() ? held.toInt() : DefaultCharset;
    // -1 keeps the character set.
    if (const std::optional<int> given = wholeNumber(file.value(charsetKey), -1, 255)) {
        if (*given >= 0)
            charset = *given;
    } else {
        file.complete(charsetKey, QString::number(charset));
    }
    // The property is set even when unchanged, so it exists once the file is applied.
    m_window->setProperty(CharsetProperty, charset);
}

} // namespace hb::lang
