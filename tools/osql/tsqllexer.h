#pragma once

#include <QList>
#include <QString>

// Splits T-SQL into batches at GO lines and batches into tokens.
namespace hb::osql::tsql {

struct Batch {
    QString text;
    int firstLine = 1; // line of the script where the batch begins
};

// A line reading GO (any case, blanks around it allowed) ends a batch; it
// belongs to none. Batches of nothing but blanks are dropped, as the query tool
// sends them nowhere.
QList<Batch> splitBatches(const QString& script);

enum class TokenKind {
    Word,           // a keyword or a plain name: select, sp_addlogin, master
    QuotedName,     // [Document] or "Document"
    Variable,       // @logindb
    GlobalVariable, // @@language
    String,         // 'x' or N'x', text with '' made into '
    Number,         // 42, 0xffff, 1.5
    Symbol,         // ( ) , . = <> >= ; + ...
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;        // the name, the string's value or the symbol; a word as written
    int line = 1;        // within the batch
    qsizetype begin = 0; // offsets into the batch text
    qsizetype end = 0;

    bool isWord(const char* word) const {
        return kind == TokenKind::Word &&
               text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const {
        return kind == TokenKind::Symbol && text == QLatin1String(symbol);
    }
    bool isName() const { return kind == TokenKind::Word || kind == TokenKind::QuotedName; }
};

// Throws TsqlError for an unclosed string, name or comment and for a character
// that is no part of T-SQL. The list always ends with an End token.
QList<Token> tokenize(const QString& batch);

} // namespace hb::osql::tsql
