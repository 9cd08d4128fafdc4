#include "engine/likepattern.h"

#include "platform/asciitext.h"
#include "platform/errors.h"

#include <QChar>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace hb::engine {

namespace {

// The next code point of UTF-8 text at `i`, advancing `i`; a stray byte stands for itself.
char32_t nextCodePoint(QByteArrayView text, qsizetype& i) {
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = lead & (0x3F >> more);
    if (more == 0 || i + more > text.size())
        return lead;
    for (; more > 0; --more) {
        const unsigned char next = byte(i);
        if ((next & 0xC0) != 0x80)
            return lead;
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    return c;
}

// How common a folded character is in an office's texts: letters by their frequency in English,
// the space most common; others are taken as rare.
int commonness(char32_t c) {
    static constexpr char Letters[] = "zqxjkvbpygfwmucldrhsnioate";
    if (c == ' ')
        return 100;
    if (c >= 'a' && c <= 'z')
        return int(std::strchr(Letters, int(c)) - Letters) + 1;
    return 0;
}

char32_t folded(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

} // namespace

LikePattern::LikePattern(QByteArrayView pattern, char32_t escape) {
    qsizetype i = 0;
    while (i < pattern.size()) {
        const char32_t c = nextCodePoint(pattern, i);
        if (escape != 0 && c == escape && i < pattern.size()) {
            m_tokens.push_back({Token::Kind::Char, folded(nextCodePoint(pattern, i))});
        } else if (c == '%') {
            if (m_tokens.empty() || m_tokens.back().kind != Token::Kind::AnyRun)
                m_tokens.push_back({Token::Kind::AnyRun});
        } else if (c == '_') {
            m_tokens.push_back({Token::Kind::One});
        } else if (c == '[' && pattern.sliced(i).contains(']')) {
            Token cls{Token::Kind::Class};
            qsizetype j = i;
            if (j < pattern.size() && pattern[j] == '^') {
                cls.negated = true;
                ++j;
            }
            std::vector<char32_t> members;
            while (j < pattern.size() && pattern[j] != ']')
                members.push_back(folded(nextCodePoint(pattern, j)));
            ++j; // the ']'
            for (std::size_t m = 0; m < members.size(); ++m) {
                if (m + 2 < members.size() && members[m + 1] == '-') {
                    cls.ranges.emplace_back(members[m], members[m + 2]);
                    m += 2;
                } else {
                    cls.ranges.emplace_back(members[m], members[m]);
                }
            }
            m_tokens.push_back(std::move(cls));
            i = j;
        } else {
            m_tokens.push_back({Token::Kind::Char, folded(c)});
        }
    }
    chooseAnchors();
}

// A run ends only where its following characters stand; looking for the rarest of them first
// passes over most places at once instead of trying each place of a common letter.
void LikePattern::chooseAnchors() {
    for (std::size_t t = 0; t < m_tokens.size(); ++t) {
        if (m_tokens[t].kind != Token::Kind::AnyRun)
            continue;
        Token& run = m_tokens[t];
        for (std::size_t u = t + 1; u < m_tokens.size(); ++u) {
            const Token& token = m_tokens[u];
            if (token.kind == Token::Kind::AnyRun)
                break;
            if (token.kind == Token::Kind::Char &&
                (run.anchorOffset < 0 || commonness(token.ch) < commonness(run.anchor))) {
                run.anchor = token.ch;
                run.anchorOffset = int(u - t - 1);
            }
        }
    }
}

bool LikePattern::tokenMatches(const Token& token, char32_t c) const {
    switch (token.kind) {
    case Token::Kind::AnyRun:
        return false;
    case Token::Kind::One:
        return true;
    case Token::Kind::Char:
        return token.ch == c;
    case Token::Kind::Class:
        for (const auto& [low, high] : token.ranges)
            if (c >= low && c <= high)
                return !token.negated;
        return token.negated;
    }
    return false;
}

// Every token but AnyRun takes exactly one character, so on a mismatch it is enough to let the
// last AnyRun take one character more. `at(s)` gives the folded character at s; `find(s, c)`
// the first place from s where the folded character c stands, or `size`.
template <typename At, typename Find>
bool LikePattern::match(std::size_t size, At at, Find find) const {
    const std::size_t tokens = m_tokens.size();
    std::size_t t = 0, s = 0;
    std::size_t starToken = tokens, starText = 0;
    // Where the run at starToken may end next: straight to the next place where its anchor
    // character stands.
    // Every token takes one character, so the anchor stands `anchorOffset` places after it.
    const auto resume = [&](std::size_t from) {
        const Token& run = m_tokens[starToken];
        if (run.anchorOffset < 0)
            return from;
        const std::size_t offset = std::size_t(run.anchorOffset);
        if (from + offset >= size)
            return size;
        const std::size_t anchor = find(from + offset, run.anchor);
        return anchor >= size ? size : anchor - offset;
    };
    while (s < size) {
        const Token* token = t < tokens ? &m_tokens[t] : nullptr;
        if (token && token->kind == Token::Kind::AnyRun) {
            starToken = t++;
            s = starText = resume(s);
            continue;
        }
        const char32_t c = at(s);
        if (token &&
            (token->kind == Token::Kind::Char ? token->ch == c : tokenMatches(*token, c))) {
            ++t;
            ++s;
        } else if (starToken < tokens) {
            t = starToken + 1;
            s = starText = resume(starText + 1);
        } else {
            return false;
        }
    }
    while (t < tokens && m_tokens[t].kind == Token::Kind::AnyRun)
        ++t;
    return t == tokens;
}

bool LikePattern::matches(QByteArrayView subject) const {
    if (platform::isAscii(subject)) {
        // Most texts are ASCII: their bytes are their characters.
        const char* bytes = subject.data();
        const std::size_t size = std::size_t(subject.size());
        const auto at = [&](std::size_t s) { return folded(char32_t(uchar(bytes[s]))); };
        const auto find = [&](std::size_t s, char32_t c) -> std::size_t {
            if (c >= 0x80)
                return size; // no ASCII character folds to it
            const auto* lower = static_cast<const char*>(std::memchr(bytes + s, int(c), size - s));
            const std::size_t first = lower ? std::size_t(lower - bytes) : size;
            if (c < 'a' || c > 'z')
                return first;
            const auto* upper =
                static_cast<const char*>(std::memchr(bytes + s, int(c - 'a' + 'A'), first - s));
            return upper ? std::size_t(upper - bytes) : first;
        };
        return match(size, at, find);
    }
    // Other texts are folded once, then matched by code point.
    thread_local std::vector<char32_t> text;
    text.clear();
    for (qsizetype i = 0; i < subject.size();)
        text.push_back(folded(nextCodePoint(subject, i)));
    const auto at = [&](std::size_t s) { return text[s]; };
    const auto find = [&](std::size_t s, char32_t c) {
        return std::size_t(std::find(text.begin() + qsizetype(s), text.end(), c) - text.begin());
    };
    return match(text.size(), at, find);
}

namespace {

QByteArrayView textArgument(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(text, sqlite3_value_bytes(value));
}

// like(pattern, subject[, escape]): the function SQLite runs for "subject LIKE pattern".
void serverLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return; // NULL
    // A statement's pattern is compiled once and kept with the statement.
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern || argc == 3) {
        char32_t escape = 0;
        if (argc == 3) {
            const QByteArrayView text = textArgument(argv[2]);
            qsizetype i = 0;
            escape = text.isEmpty() ? 0 : nextCodePoint(text, i);
            if (text.isEmpty() || i != text.size()) {
                sqlite3_result_error(context, "The escape of a LIKE must be one character.", -1);
                return;
            }
        }
        pattern = new LikePattern(textArgument(argv[0]), escape);
        sqlite3_set_auxdata(context, 0, pattern,
                            [](void* p) { delete static_cast<LikePattern*>(p); });
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_int(context, pattern->matches(textArgument(argv[1])) ? 1 : 0);
}

} // namespace

void registerServerLike(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (!db ||
        sqlite3_create_function_v2(db, "like", 2, flags, nullptr, serverLike, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(db, "like", 3, flags, nullptr, serverLike, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("The database engine cannot install its LIKE."));
}

void registerServerLike(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    registerServerLike(handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                           ? *static_cast<sqlite3* const*>(handle.data())
                           : nullptr);
}

} // namespace hb::engine
