#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

namespace hb::platform {

// A file in the Windows INI manner: sections and keys compared without case, values cut at
// 2047 characters, a new key appended at the end of its section, an existing one rewritten in
// place, every other line of the file kept as it was. Used for the registry, the engine's
// configuration and the language files.
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    IniFile() = default;
    explicit IniFile(const QString& path); // loads when the file exists

    bool load(const QString& path); // false when the file cannot be read
    // Writes atomically; false on failure. A rewritten file keeps its mode unless `permissions`
    // name one.
    [[nodiscard]] bool
    save(const QString& path,
         std::optional<QFileDevice::Permissions> permissions = std::nullopt) const;
    [[nodiscard]] bool save() const { return save(m_path); }
    QString path() const { return m_path; }

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;
    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);

    // The text of the whole file as it would be saved.
    QString text() const;
    void setText(const QString& text);

private:
    int findSection(const QString& section) const;          // line index of "[section]" or -1
    int findKey(int sectionLine, const QString& key) const; // line index or -1
    int sectionEnd(int sectionLine) const;                  // first line after the section body

    QString m_path;
    QStringList m_lines;
};

} // namespace hb::platform
