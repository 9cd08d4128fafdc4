#pragma once

#include "lang/languageresource.h"

#include <QString>
#include <QStringList>

namespace hb::lang {

// The keys of the message table, as the code that shows a message names them.
inline constexpr const char* StrThisrecordwillbedeleted = "StrThisrecordwillbedeleted";

// The window's keyed message texts (the component smlMsgLangRes1): English as built, a
// language's constants file may replace them. Keys are compared without regard to case.
// Switched on, it reads each key of the table from its file ("DefLang.ini" until a language
// names another); a key the file lacks keeps its English text and is added with it, unbracketed.
class MessageTable : public LanguageResource {
    Q_OBJECT
public:
    explicit MessageTable(QObject* parent = nullptr);

    // The current text of `key`; the empty text for a key the table does not hold.
    QString message(const QString& key) const;
    // Replaces the text of a key the table holds; an unknown key is ignored, as the table's
    // keys are fixed by the program.
    void setMessage(const QString& key, const QString& text);
    // The keys in table order, as written.
    QStringList keys() const;

protected:
    void apply(LanguageFile& file) override;

private:
    struct Entry {
        QString key;
        QString text;
    };
    int indexOf(const QString& key) const; // -1 when absent

    QList<Entry> m_entries;
};

} // namespace hb::lang
