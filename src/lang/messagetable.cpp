/*
 * Holds a fixed list of message keys with their texts, found by a case-insensitive linear search,
 * and lets the language file being activated overwrite texts through apply.
 */
#include "lang/messagetable.h"

namespace hb::lang {

MessageTable::MessageTable(QObject* parent)
    : LanguageResource(QStringLiteral("smlMsgLangRes1"), QStringLiteral("DefLang.ini"),
                       {.autoCreate = true, .brackets = false, .ignoreEmptyTexts = false}, parent) {
    // The keys are set only here; setMessage changes texts but never adds a key.
    m_entries = {
        {QString::fromLatin1(StrThisrecordwillbedeleted),
         QStringLiteral("This record will be deleted, are you sure?")},
    };
}

int MessageTable::indexOf(const QString& key) const {
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString MessageTable::message(const QString& key) const {
    const int i = indexOf(key);
    return i >= 0 ? m_entries[i].text : QString();
}

void MessageTable::setMessage(const QString& key, const QString& text) {
    const int i = indexOf(key);
    if (i >= 0)
        m_entries[i].text = text;
}

void MessageTable::apply(LanguageFile& file) {
    for (const Entry& entry : m_entries)
        if (const std::optional<QString> text = file.translate(entry.key, entry.text))
            setMessage(entry.key, *text);
}

QStringList MessageTable::keys() const {
    QStringList result;
    for (const Entry& entry : m_entries)
        result << entry.key;
    return result;
}

} // namespace hb::lang
