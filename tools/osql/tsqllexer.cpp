/*
 * Cuts a script into batches at GO lines and turns one batch into the token list the interpreter
 * reads. splitBatches works on whole lines and records the script line where each batch starts.
 * tokenize hands a batch to a Lexer that walks it once. Between tokens the Lexer skips blanks and
 * nested comments. It counts newlines as it goes, so every token carries its line within the batch
 * and its begin and end offsets in the batch text. Malformed input throws TsqlError with severity
 * 15 and the line where the faulty token or comment began.
 */
#include "tsqllexer.h"

#include "tsqlerror.h"

namespace hb::osql::tsql {

namespace {

// Long texts in messages are cut so that a runaway string does not flood the
// log.
QString excerpt(const QString& text) {
    // A 100-character text comes back as its first 60 characters followed by '...'; a text of 60
    // characters or fewer is returned unchanged.
    constexpr qsizetype Limit = 60;
    return text.size() > Limit ? text.left(Limit) + QStringLiteral("...") : text;
}

bool isBlank(const QString& line) {
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

// '#' may start a word, so a temporary table name such as #work lexes as one Word token.
bool startsWord(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

// Digits, '$' and '@' may only follow the first character, so 'a1' is one word while '1a' goes to
// number() and is refused there.
bool continuesWord(QChar c) {
    return startsWord(c) || c.isDigit() || c == QLatin1Char('$') || c == QLatin1Char('@');
}

class Lexer {
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    // The list always ends with an End token placed at the end of the text, so a batch holding
    // only blanks and comments still yields exactly one token.
    QList<Token> run() {
        QList<Token> tokens;
        for (;;) {
            skipBlanksAndComments();
            if (m_pos >= m_text.size())
                break;
            tokens.append(next());
        }
        tokens.append(Token{TokenKind::End, {}, m_line, m_text.size(), m_text.size()});
        return tokens;
    }

private:
    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text[pos] : QChar(); }

    // Only this step counts newlines. The loops that skip fixed character pairs, or that stop
    // before a newline, move m_pos directly without passing a newline.
    void advance() {
        if (m_text[m_pos] == QLatin1Char('\n'))
            ++m_line;
        ++m_pos;
    }

    void skipBlanksAndComments() {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            // NUL characters are skipped like blanks.
            if (c.isSpace() || c == QChar(0)) {
                advance();
            } else if (c == QLatin1Char('-') && at(m_pos + 1) == QLatin1Char('-')) {
                // A -- comment runs to the end of its line. The newline itself is left for the
                // next pass of the outer loop, which counts it through advance().
                while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char('\n'))
                    ++m_pos;
            } else if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*')) {
                skipBlockComment();
            } else {
                break;
            }
        }
    }

    // Block comments nest, as the server reads them.
    void skipBlockComment() {
        // The line is remembered so that an unclosed comment is reported where it opened, not
        // where the batch ends.
        const int line = m_line;
        int depth = 0;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*')) {
                ++depth;
                m_pos += 2;
            } else if (m_text[m_pos] == QLatin1Char('*') && at(m_pos + 1) == QLatin1Char('/')) {
                m_pos += 2;
                if (--depth == 0)
                    return;
            } else {
                advance();
            }
        }
        throw TsqlError(113, 15, 1, line, QStringLiteral("Missing end comment mark '*/'."));
    }

    Token make(TokenKind kind, QString text, qsizetype begin, int line) const {
        return Token{kind, std::move(text), line, begin, m_pos};
    }

    // The first character decides the token kind. The order of the tests matters: N' must be tried
    // before words, and two-character operators before single symbols.
    Token next() {
        const qsizetype begin = m_pos;
        const int line = m_line;
        const QChar c = m_text[m_pos];
        if ((c == QLatin1Char('N') || c == QLatin1Char('n')) &&
            at(m_pos + 1) == QLatin1Char('\'')) {
            // This skips the N so that quoted() starts on the quote, while the token's begin
            // offset still covers the N.
            ++m_pos;
            return make(TokenKind::String, quoted(QLatin1Char('\''), line), begin, line);
        }
        if (c == QLatin1Char('\''))
            return make(TokenKind::String, quoted(QLatin1Char('\''), line), begin, line);
        if (c == QLatin1Char('"'))
            return make(TokenKind::QuotedName, quoted(QLatin1Char('"'), line), begin, line);
        if (c == QLatin1Char('['))
            return make(TokenKind::QuotedName, quoted(QLatin1Char(']'), line), begin, line);
        // The token text keeps its @ or @@, so '@@language' comes back whole as a GlobalVariable.
        if (c == QLatin1Char('@')) {
            const bool global = at(m_pos + 1) == QLatin1Char('@');
            m_pos += global ? 2 : 1;
            while (m_pos < m_text.size() && continuesWord(m_text[m_pos]))
                ++m_pos;
            return make(global ? TokenKind::GlobalVariable : TokenKind::Variable,
                        m_text.mid(begin, m_pos - begin), begin, line);
        }
        if (startsWord(c)) {
            while (m_pos < m_text.size() && continuesWord(m_text[m_pos]))
                ++m_pos;
            return make(TokenKind::Word, m_text.mid(begin, m_pos - begin), begin, line);
        }
        // '.5' is a number, while a lone '.' falls through to the symbols, where it separates the
        // parts of qualified names.
        if (c.isDigit() || (c == QLatin1Char('.') && at(m_pos + 1).isDigit()))
            return number(begin, line);
        static const QStringList pairs = {QStringLiteral("<>"), QStringLiteral("!="),
                                          QStringLiteral(">="), QStringLiteral("<="),
                                          QStringLiteral("!<"), QStringLiteral("!>")};
        // At the end of the text mid() returns fewer than two characters, which match no pair.
        const QString two = m_text.mid(m_pos, 2);
        if (pairs.contains(two)) {
            m_pos += 2;
            return make(TokenKind::Symbol, two, begin, line);
        }
        if (QStringLiteral("(),.=<>+-*/%&|^~;").contains(c)) {
            ++m_pos;
            return make(TokenKind::Symbol, QString(c), begin, line);
        }
        // Any other character, such as a '!' not followed by '=', '<' or '>', ends the batch with
        // error 102.
        throw TsqlError(102, 15, 1, line,
                        QStringLiteral("Incorrect syntax near '%1'.").arg(QString(c)));
    }

    Token number(qsizetype begin, int line) {
        if (m_text[m_pos] == QLatin1Char('0') &&
            (at(m_pos + 1) == QLatin1Char('x') || at(m_pos + 1) == QLatin1Char('X'))) {
            // A hex literal is 0x followed by any run of hex digits, possibly none.
            m_pos += 2;
            while (m_pos < m_text.size() && isxdigit(m_text[m_pos].toLatin1()))
                ++m_pos;
        } else {
            // Dots are taken along with digits without being counted, so '1.2.3' becomes a single
            // Number token.
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            // An exponent is taken only when a digit follows the e or its sign. For '2e5' the jump
            // skips 'e5' and the loop adds nothing. For '2e-5' it skips 'e-' and the loop takes
            // the 5. A bare '2e' leaves the e for the check below.
            if ((at(m_pos) == QLatin1Char('e') || at(m_pos) == QLatin1Char('E')) &&
                (at(m_pos + 1).isDigit() ||
                 ((at(m_pos + 1) == QLatin1Char('-') || at(m_pos + 1) == QLatin1Char('+')) &&
                  at(m_pos + 2).isDigit()))) {
                m_pos += 2;
                while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                    ++m_pos;
            }
        }
        // A word character straight after the literal is an error. For '12abc' the message quotes
        // '12a', the text up to and including the first wrong character.
        if (m_pos < m_text.size() && startsWord(m_text[m_pos]))
            throw TsqlError(102, 15, 1, line,
                            QStringLiteral("Incorrect syntax near '%1'.")
                                .arg(excerpt(m_text.mid(begin, m_pos + 1 - begin))));
        return make(TokenKind::Number, m_text.mid(begin, m_pos - begin), begin, line);
    }

    // A quoted text; a doubled closing character stands for itself.
    QString quoted(QChar close, int line) {
        // start lies just past the opening character, so an error excerpt shows the unclosed text
        // without its opening quote.
        const qsizetype start = ++m_pos;
        QString value;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == close) {
                // A doubled closing character stands for one literal character: 'it''s' gives
                // it's, and [a]]b] gives a]b.
                if (at(m_pos + 1) != close) {
                    ++m_pos;
                    return value;
                }
                value += close;
                m_pos += 2;
                continue;
            }
            value += m_text[m_pos];
            advance();
        }
        const QString rest = excerpt(m_text.mid(start));
        if (close == QLatin1Char('\''))
            throw TsqlError(105, 15, 1, line,
                            QStringLiteral("Unclosed quotation mark before the character "
                                           "string '%1'.")
                                .arg(rest));
        throw TsqlError(105, 15, 1, line,
                        QStringLiteral("Unclosed quotation mark before the name '%1'.").arg(rest));
    }

    // This is a reference, so the Lexer must not outlive its text; tokenize builds and runs it
    // within one expression.
    const QString& m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

QList<Batch> splitBatches(const QString& script) {
    QList<Batch> batches;
    QString current;
    int firstLine = 1;
    int lineNumber = 0;
    // firstLine moves to the line after the GO even when the blank batch is dropped, so later
    // batches keep their true script line.
    const auto flush = [&](int nextLine) {
        if (!isBlank(current))
            batches.append(Batch{current, firstLine});
        current.clear();
        firstLine = nextLine;
    };
    qsizetype start = 0;
    while (start <= script.size()) {
        qsizetype end = script.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = script.size();
        ++lineNumber;
        const QStringView line = QStringView(script).mid(start, end - start);
        // trimmed() lets blanks, including the carriage return of a CRLF line, surround GO. A line
        // such as 'go 5' is no separator and stays in the batch.
        if (line.trimmed().compare(QLatin1String("go"), Qt::CaseInsensitive) == 0) {
            flush(lineNumber + 1);
        } else {
            // Each kept line gets its newline back, so line counting inside the batch matches the
            // script from firstLine on.
            current += line;
            current += QLatin1Char('\n');
        }
        start = end + 1;
    }
    flush(lineNumber + 1);
    return batches;
}

QList<Token> tokenize(const QString& batch) {
    return Lexer(batch).run();
}

} // namespace hb::osql::tsql
