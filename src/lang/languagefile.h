#pragma once

#include "platform/inifile.h"

#include <QString>
#include <optional>

namespace hb::lang {

// A value read from a language file: "<text>" stands for text, any other value for itself.
QString withoutBrackets(const QString& value);

// How a translation component completes its file.
struct CompletionRules {
    bool autoCreate = true;        // a missing entry is added with the current text
    bool brackets = false;         // an added text is written between "<" and ">"
    bool ignoreEmptyTexts = false; // an empty current text is not added
};

// One section of a language file: entries read without regard to case, missing and empty ones
// completed, and the file written once at the end, so it is never left half-written.
class LanguageFile {
public:
    // Reads the file when it exists; one that exists but cannot be read fails with
    // "Unable to read %s", so that it is never written over.
    LanguageFile(const QString& path, const QString& section, CompletionRules rules);

    // The translation of `key`: its value with the brackets convention applied. A missing or
    // empty entry gives nothing and is completed with `current`, as the rules say.
    std::optional<QString> translate(const QString& key, const QString& current);

    // The value of `key` as written, or nothing when it is missing or empty.
    std::optional<QString> value(const QString& key) const;
    // Writes `key` with `text` as given, in its place or at the end of the section.
    void complete(const QString& key, const QString& text);

    // Writes the file when something was added; fails with "Unable to write to %s".
    void save();

    QString path() const { return m_path; }

private:
    platform::IniFile m_ini;
    QString m_path;
    QString m_section;
    CompletionRules m_rules;
    bool m_changed = false;
};

} // namespace hb::lang
