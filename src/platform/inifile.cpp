/*
 * Keeps an INI file as its list of text lines, so comments, blank lines and order survive edits.
 * Each lookup rescans the lines, and section and key names match without regard to case; the first
 * match wins. setValue replaces a key's line, inserts one into its section or appends a new
 * section at the end. save writes UTF-8 with CRLF endings through QSaveFile.
 */
#include "platform/inifile.h"

#include "platform/windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace hb::platform {

namespace {

// The name lies between '[' and the first ']', trimmed, and text after ']' is ignored: "  [ Main ]
// x" names "Main".
bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// The key of a "key=value" line, or a null string for comments and other lines.
QString keyOf(const QString& line) {
    // A line without '=' or with '=' first, as in "=x", has no key; " Path = a " gives "Path".
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return {};
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return {};
    return t.left(eq).trimmed();
}

// Splits at the first '=', so "a=b=c" gives "b=c", trimmed and then cut to MaxValueLength.
QString valueOf(const QString& line) {
    const int eq = line.indexOf(QLatin1Char('='));
    return line.mid(eq + 1).trimmed().left(IniFile::MaxValueLength);
}

// Files written by other tools may be in the ANSI code page, or in UTF-16 with its byte-order
// mark as Windows editors save "Unicode"; UTF-8 is tried first.
QString decodeText(const QByteArray& bytes) {
    // A byte-order mark chooses the encoding; otherwise the text is decoded as UTF-8, and any
    // invalid UTF-8 byte sends the whole file through windows1252::decode.
    const std::optional<QStringConverter::Encoding> marked =
        QStringConverter::encodingForData(bytes);
    const QStringConverter::Encoding encoding = marked.value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() && encoding == QStringConverter::Utf8)
        return windows1252::decode(bytes);
    return text;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString& path) {
    load(path);
}

// The path is set and the lines cleared before opening, so a missing file leaves an empty IniFile
// bound to `path` and returns false.
bool IniFile::load(const QString& path) {
    m_path = path;
    m_lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    setText(decodeText(f.readAll()));
    return true;
}

void IniFile::setText(const QString& text) {
    QString t = text;
    // Only CRLF pairs are folded, and lone CR stays in the line. Dropping the empty last piece
    // keeps round trips stable: "a\r\nb\r\n" gives ["a", "b"], which writes back as "a\r\nb\r\n".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = t.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

QString IniFile::text() const {
    QString out;
    for (const QString& line : m_lines)
        out += line + QLatin1String("\r\n");
    return out;
}

// Permissions are set before any data is written. If it returns before commit, QSaveFile discards
// its temporary file and the existing file is left as it was.
bool IniFile::save(const QString& path, std::optional<QFileDevice::Permissions> permissions) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (permissions && !f.setPermissions(*permissions))
        return false;
    f.write(text().toUtf8());
    return f.commit();
}

int IniFile::findSection(const QString& section) const {
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && same(name, section))
            return i;
    return -1;
}

// Gives the index of the next section line, or m_lines.size() for the last section.
int IniFile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i]))
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (same(keyOf(m_lines[i]), key))
            return i;
    return -1;
}

// A duplicated section name is listed once for each occurrence.
QStringList IniFile::sections() const {
    QStringList out;
    QString name;
    for (const QString& line : m_lines)
        if (isSectionLine(line, &name))
            out << name;
    return out;
}

// Only the first section with this name is scanned.
QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const QString k = keyOf(m_lines[i]);
        if (!k.isEmpty())
            out << k;
    }
    return out;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) >= 0;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    return k < 0 ? def : valueOf(m_lines[k]);
}

// The value is cut to MaxValueLength, but the key is written as given, untrimmed. A missing
// section is appended with this line at the file's end.
void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const QString line = key + QLatin1Char('=') + value.left(MaxValueLength);
    int s = findSection(section);
    if (s < 0) {
        m_lines << QLatin1Char('[') + section + QLatin1Char(']');
        m_lines << line;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = line;
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = sectionEnd(s);
    // For example, with ["[A]", "x=1", "", "[B]"] the section ends at 3, and `at` moves back to 2,
    // giving "[A]", "x=1", "y=2", "", "[B]".
    while (at > s + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
}

// Only the first matching line goes, and the section header stays even when it is left empty.
void IniFile::removeKey(const QString& section, const QString& key) {
    const int s = findSection(section);
    if (s < 0)
        return;
    const int k = findKey(s, key);
    if (k >= 0)
        m_lines.removeAt(k);
}

} // namespace hb::platform
