/*
 * Holds one section of an INI file. The file is read once on construction, lookups are answered
 * from memory, completions are kept in memory, and save writes the whole file only when something
 * was completed.
 */
#include "lang/languagefile.h"

#include "platform/errors.h"

#include <QFileInfo>

namespace hb::lang {

QString withoutBrackets(const QString& value) {
    // The size check keeps a lone "<" from counting as both ends. "<>" gives the empty string.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('<')) && value.endsWith(QLatin1Char('>')))
        return value.mid(1, value.size() - 2);
    return value;
}

LanguageFile::LanguageFile(const QString& path, const QString& section, CompletionRules rules)
    : m_path(path), m_section(section), m_rules(rules) {
    // A file that does not exist yet starts empty.
    if (QFileInfo::exists(path) && !m_ini.load(path))
        throw Error(QStringLiteral("Unable to read %1").arg(path));
}

std::optional<QString> LanguageFile::value(const QString& key) const {
    const QString text = m_ini.value(m_section, key);
    // An entry written with nothing after "=" counts as missing, so translate completes it.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> LanguageFile::translate(const QString& key, const QString& current) {
    if (const std::optional<QString> text = value(key))
        return withoutBrackets(*text);
    // With brackets on, "OK" is added as "<OK>". An empty current text is skipped only when
    // ignoreEmptyTexts is set. Nothing is returned, so the caller keeps its current text.
    if (m_rules.autoCreate && !(m_rules.ignoreEmptyTexts && current.isEmpty()))
        complete(key, m_rules.brackets ? QLatin1Char('<') + current + QLatin1Char('>') : current);
    return std::nullopt;
}

void LanguageFile::complete(const QString& key, const QString& text) {
    m_ini.setValue(m_section, key, text);
    m_changed = true;
}

void LanguageFile::save() {
    if (!m_changed)
        return;
    if (!m_ini.save(m_path))
        throw Error(QStringLiteral("Unable to write to %1").arg(m_path));
    // The flag is cleared only after a successful write, so a failed save leaves it set.
    m_changed = false;
}

} // namespace hb::lang
