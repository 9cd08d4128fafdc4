#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <vector>

struct sqlite3;

namespace hb::engine {

// A LIKE pattern as the office's server reads it: `%` any run of characters, `_` one
// character, `[abc]`, `[a-c]` and `[^a]` one character of (or not of) a class, an optional
// escape character that makes the next one literal; letter case is ignored for every letter.
// A `[` without its `]` stands for itself.
class LikePattern {
public:
    // `pattern` and `subject` are UTF-8; `escape` is 0 for none.
    explicit LikePattern(QByteArrayView pattern, char32_t escape = 0);
    bool matches(QByteArrayView subject) const;

private:
    struct Token {
        enum class Kind { AnyRun, One, Char, Class } kind;
        char32_t ch = 0;                                     // Char: case-folded
        bool negated = false;                                // Class
        std::vector<std::pair<char32_t, char32_t>> ranges{}; // Class: case-folded, inclusive
        // AnyRun: the rarest character among the tokens up to the next run, and how many
        // tokens after the run it stands (-1: none), where the run may end is found by it.
        char32_t anchor = 0;
        int anchorOffset = -1;
    };
    void chooseAnchors();
    bool tokenMatches(const Token& token, char32_t c) const;
    template <typename At, typename Find> bool match(std::size_t size, At at, Find find) const;

    std::vector<Token> m_tokens;
};

// Replaces LIKE on an SQLite connection opened by Qt with LikePattern, so the program's
// statements match as they did on the office's server.
void registerServerLike(QSqlDatabase& db);
void registerServerLike(sqlite3* db);

} // namespace hb::engine
