/*
 * Interprets one T-SQL batch for the query tool by recursive descent over tokens made once from
 * the whole batch. Control flow, variables, PRINT, SELECTs of expressions alone, a few globals and
 * functions are answered here; EXEC goes to callSystemProcedure, and statements that read or
 * change tables are rebuilt as text and sent to the session's current database. Each batch is
 * walked twice over the same tokens: with run false to check syntax and declarations, then with
 * run true to act, so a syntax error or an undeclared variable anywhere stops the batch before any
 * statement has effect. Statements and expressions share one nesting counter capped at MaxDepth,
 * and every error leaves as a TsqlError.
 */
#include "tsqlinterpreter.h"

#include "tsqlerror.h"
#include "tsqllexer.h"
#include "tsqlprocedures.h"
#include "tsqlresult.h"
#include "tsqlsession.h"
#include "tsqlvalue.h"

#include <QHash>

namespace hb::osql {

using namespace tsql;

namespace {

// Deeper nesting than this is refused as a server refuses it, so that no input
// can exhaust the stack.
constexpr int MaxDepth = 64;

// The version the instance reports: 8.0.760, as major << 24 | build.
constexpr qint64 MicrosoftVersion = (qint64(8) << 24) | 760;

// Words that can never stand as an object name, alias or bare procedure argument, and that make a
// syntax error name "the keyword" (message 156) instead of message 102.
const QStringList StatementWords = {
    QStringLiteral("if"),     QStringLiteral("else"),     QStringLiteral("begin"),
    QStringLiteral("end"),    QStringLiteral("exec"),     QStringLiteral("execute"),
    QStringLiteral("select"), QStringLiteral("insert"),   QStringLiteral("update"),
    QStringLiteral("delete"), QStringLiteral("declare"),  QStringLiteral("use"),
    QStringLiteral("print"),  QStringLiteral("set"),      QStringLiteral("create"),
    QStringLiteral("drop"),   QStringLiteral("alter"),    QStringLiteral("while"),
    QStringLiteral("return"), QStringLiteral("truncate"), QStringLiteral("with")};

// Statements the instance does not answer itself: they go to the current
// database.
const QStringList PassThroughWords = {QStringLiteral("insert"),   QStringLiteral("update"),
                                      QStringLiteral("delete"),   QStringLiteral("create"),
                                      QStringLiteral("drop"),     QStringLiteral("alter"),
                                      QStringLiteral("truncate"), QStringLiteral("with")};

// Words that end a statement sent to the database wherever they stand.
const QStringList AlwaysNewStatement = {QStringLiteral("if"),      QStringLiteral("begin"),
                                        QStringLiteral("exec"),    QStringLiteral("execute"),
                                        QStringLiteral("declare"), QStringLiteral("use"),
                                        QStringLiteral("print"),   QStringLiteral("while"),
                                        QStringLiteral("return"),  QStringLiteral("else")};

// Words that begin a new statement when they begin a line.
const QStringList NewStatementAtLineStart = {
    QStringLiteral("select"), QStringLiteral("insert"), QStringLiteral("update"),
    QStringLiteral("delete"), QStringLiteral("create"), QStringLiteral("drop"),
    QStringLiteral("alter"),  QStringLiteral("set"),    QStringLiteral("truncate")};

// Clause words are also refused as aliases and as expression operands, and count as keywords in
// syntax error messages.
const QStringList ClauseWords = {
    QStringLiteral("where"),  QStringLiteral("order"), QStringLiteral("group"),
    QStringLiteral("having"), QStringLiteral("union"), QStringLiteral("join"),
    QStringLiteral("inner"),  QStringLiteral("left"),  QStringLiteral("right"),
    QStringLiteral("cross"),  QStringLiteral("on"),    QStringLiteral("from")};

// Only unquoted words qualify, compared without case, so [select] as a quoted name is never a
// statement word.
bool isStatementWord(const Token& t) {
    return t.kind == TokenKind::Word && StatementWords.contains(t.text, Qt::CaseInsensitive);
}

// Truth values are the integers 1 and 0; NULL stands for unknown.
Value truth(bool b) {
    return Value::integer(b ? 1 : 0);
}

// Only a non-null, non-text value whose number is non-zero is true, so the text '1' is never true.
bool isTrue(const Value& v) {
    return !v.isNull() && v.type() != Value::Type::Text && v.toReal() != 0;
}

// Unlike !isTrue, NULL is neither true nor false, which the three-valued AND below relies on.
bool isFalse(const Value& v) {
    return !v.isNull() && !isTrue(v);
}

// Doubles each single quote and wraps the text in quotes, so it's becomes 'it''s'.
QString sqliteLiteral(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A catalog row that a column reference can read; both members refer into a CatalogRows that must
// outlive the Row.
struct Row {
    const QStringList& columns;
    const QVariantList& values;
};

// A declared variable: its type converts every value assigned to it, and the value starts as the
// default Value.
struct Variable {
    DeclaredType type;
    Value value;
};

// Walks the token list with m_pos as the only cursor; parsing functions take run to tell whether
// to act and row for catalog columns a WHERE clause may name.
class Interpreter {
public:
    // m_batch keeps a reference, so the batch text must outlive the interpreter; token begin and
    // end offsets index into it.
    Interpreter(TsqlSession& session, const QString& batch)
        : m_session(session), m_batch(batch), m_tokens(tokenize(batch)) {}

    // The first pass throws on any syntax error or undeclared variable before the second pass
    // performs anything.
    void run() {
        pass(false);
        pass(true);
    }

private:
    // The first pass only reads, declaring variables as it meets them; the second
    // runs.
    void pass(bool run) {
        // Each pass starts from scratch, so the second pass declares every variable again and sees
        // no duplicate from the first.
        m_pos = 0;
        m_depth = 0;
        m_variables.clear();
        // Only the batch's first statement may name a procedure without EXEC.
        bool first = true;
        while (peek().kind != TokenKind::End) {
            statement(run, first);
            first = false;
        }
    }

    // Counts one level of nesting for as long as it lives; statements and expressions share the
    // count.
    class DepthGuard {
    public:
        DepthGuard(Interpreter& interpreter, int line) : m_interpreter(interpreter) {
            // The increment is undone before throwing because a destructor never runs for a
            // constructor that throws.
            if (++m_interpreter.m_depth > MaxDepth) {
                --m_interpreter.m_depth;
                throw TsqlError(191, 15, 1, line,
                                QStringLiteral("Some part of your SQL statement is nested too "
                                               "deeply. Rewrite the query or break it up into "
                                               "smaller queries."));
            }
        }
        ~DepthGuard() { --m_interpreter.m_depth; }

    private:
        Interpreter& m_interpreter;
    };

    // Tokens

    const Token& tokenAt(qsizetype index) const {
        // Indexes past the end read the last token, so look-ahead such as peek(3) never leaves the
        // list.
        return m_tokens[std::min(index, m_tokens.size() - 1)];
    }
    const Token& peek(qsizetype ahead = 0) const { return tokenAt(m_pos + ahead); }
    // Never moves the cursor past the last token, so taking at the end keeps returning that token.
    Token take() {
        const Token token = peek();
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return token;
    }
    bool acceptWord(const char* word) {
        if (!peek().isWord(word))
            return false;
        take();
        return true;
    }
    bool acceptSymbol(const char* symbol) {
        if (!peek().isSymbol(symbol))
            return false;
        take();
        return true;
    }
    void expectSymbol(const char* symbol) {
        if (!acceptSymbol(symbol))
            syntaxError(peek());
    }
    void expectWord(const char* word) {
        if (!acceptWord(word))
            syntaxError(peek());
    }

    // At the end of the batch the message quotes the last real token from the source text, cut to
    // 60 characters; keywords get message 156 in lower case, other tokens message 102.
    [[noreturn]] void syntaxError(const Token& t) const {
        if (t.kind == TokenKind::End) {
            const Token& last = m_tokens.size() > 1 ? m_tokens[m_tokens.size() - 2] : t;
            throw TsqlError(102, 15, 1, last.line,
                            QStringLiteral("Incorrect syntax near '%1'.")
                                .arg(m_batch.mid(last.begin, last.end - last.begin).left(60)));
        }
        if (t.kind == TokenKind::Word &&
            (isStatementWord(t) || ClauseWords.contains(t.text, Qt::CaseInsensitive)))
            throw TsqlError(
                156, 15, 1, t.line,
                QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(t.text.toLower()));
        throw TsqlError(102, 15, 1, t.line,
                        QStringLiteral("Incorrect syntax near '%1'.").arg(t.text.left(60)));
    }

    // Every error thrown here has state 1.
    [[noreturn]] static void fail(int number, int level, int line, const QString& text) {
        throw TsqlError(number, level, 1, line, text);
    }

    // Names: Document, [Document], master.dbo.syslogins, master..syslogins
    QStringList objectName() {
        // The first part must be a name that is not a statement word, so EXEC select fails here.
        const Token first = take();
        if (!first.isName() || isStatementWord(first))
            syntaxError(first);
        QStringList parts{first.text};
        // An empty part stands for a skipped name: master..syslogins gives {"master", "",
        // "syslogins"}, since the second dot is left for the next acceptSymbol. A fifth part is a
        // syntax error.
        while (acceptSymbol(".")) {
            if (parts.size() == 4)
                syntaxError(peek());
            if (peek().isName())
                parts << take().text;
            else if (peek().isSymbol("."))
                parts << QString();
            else
                syntaxError(peek());
        }
        return parts;
    }

    // After AS a name is required; without AS only a quoted name or a word that is neither a
    // statement nor a clause word is taken, so WHERE after a view name is never eaten as an alias.
    void skipAlias() {
        if (acceptWord("as")) {
            if (!take().isName())
                syntaxError(m_tokens[m_pos - 1]);
            return;
        }
        if (peek().kind == TokenKind::QuotedName ||
            (peek().kind == TokenKind::Word && !isStatementWord(peek()) &&
             !ClauseWords.contains(peek().text, Qt::CaseInsensitive)))
            take();
    }

    // Statements

    void statement(bool run, bool first) {
        // Each statement nests one level, so deep BEGIN or IF chains reach MaxDepth too.
        const Token t = peek();
        DepthGuard guard(*this, t.line);
        try {
            // Value errors become error-level TsqlErrors at the statement's first line; a
            // TsqlError from a nested statement passes through the outer catch unchanged.
            if (t.isSymbol(";"))
                take();
            else if (t.isWord("begin"))
                block(run);
            else if (t.isWord("if"))
                ifStatement(run);
            else if (t.isWord("exec") || t.isWord("execute")) {
                take();
                execute(run);
            } else if (t.isWord("declare")) {
                take();
                declare(run);
            } else if (t.isWord("select"))
                select(run);
            else if (t.isWord("set")) {
                take();
                set(run);
            } else if (t.isWord("use")) {
                take();
                const Token name = take();
                if (!name.isName())
                    syntaxError(name);
                // The database changes only in the second pass; the first pass only checks that a
                // name follows USE.
                if (run)
                    m_session.useDatabase(name.text, name.line);
            } else if (t.isWord("print")) {
                take();
                // The expression is parsed in both passes so its syntax and variables are checked,
                // but only printed when running.
                const Value v = expression(run, nullptr);
                if (run)
                    m_session.inform(v.toText() + QLatin1Char('\n'));
            } else if (t.kind == TokenKind::Word &&
                       PassThroughWords.contains(t.text, Qt::CaseInsensitive))
                passThrough(run);
            else if (first && t.isName() && !isStatementWord(t))
                execute(run); // a batch may call a procedure without EXEC
            else
                syntaxError(t);
        } catch (const ValueError& error) {
            throw TsqlError(error.number, 16, 1, t.line, error.text);
        }
    }

    // Consumes BEGIN, then statements until END; running out of tokens first is a syntax error at
    // the end of the batch.
    void block(bool run) {
        take();
        while (!peek().isWord("end")) {
            if (peek().kind == TokenKind::End)
                syntaxError(peek());
            statement(run, false);
        }
        take();
    }

    // When not running, the condition is NULL and both branches are still parsed. A NULL condition
    // is not true, so the ELSE branch runs, as for a false one.
    void ifStatement(bool run) {
        take();
        const bool condition = isTrue(expression(run, nullptr));
        statement(run && condition, false);
        if (acceptWord("else"))
            statement(run && !condition, false);
    }

    // EXEC @r = proc: the result variable is checked for declaration at once and set to 0 after
    // the call.
    void execute(bool run) {
        QString result;
        if (peek().kind == TokenKind::Variable && peek(1).isSymbol("=")) {
            result = take().text;
            take();
            variable(m_tokens[m_pos - 2], false);
        }
        const int line = peek().line;
        // The parts are joined with dots for the call, so an empty part keeps its double dot, as
        // in master..sp_x.
        const QStringList name = objectName();
        QList<ProcedureArgument> arguments;
        if (startsArgument(peek())) {
            do
                arguments << argument(run);
            while (acceptSymbol(","));
        }
        // Arguments are parsed in both passes but the procedure is called only when running.
        if (!run)
            return;
        callSystemProcedure(m_session, name.join(QLatin1Char('.')), arguments, line);
        if (!result.isEmpty())
            assign(result, Value::integer(0), line);
    }

    // A leading minus may start an argument so that a negative number can be passed.
    static bool startsArgument(const Token& t) {
        switch (t.kind) {
        case TokenKind::Variable:
        case TokenKind::GlobalVariable:
        case TokenKind::String:
        case TokenKind::Number:
        case TokenKind::QuotedName:
            return true;
        case TokenKind::Word:
            return !isStatementWord(t);
        case TokenKind::Symbol:
            return t.isSymbol("-");
        case TokenKind::End:
            break;
        }
        return false;
    }

    // A procedure's arguments are constants, variables or plain words taken as
    // text.
    ProcedureArgument argument(bool run) {
        ProcedureArgument argument;
        // A named argument, @name = value, records the name and then reads the value like any
        // other.
        if (peek().kind == TokenKind::Variable && peek(1).isSymbol("=")) {
            argument.name = take().text;
            take();
        }
        const Token t = take();
        switch (t.kind) {
        case TokenKind::String:
        case TokenKind::QuotedName:
            argument.value = Value::text(t.text);
            break;
        case TokenKind::Number:
            argument.value = Value::parseNumber(t.text);
            break;
        case TokenKind::Variable:
            argument.value = variable(t, run);
            break;
        case TokenKind::GlobalVariable:
            argument.value = global(t);
            break;
        // Only a minus followed by a number is allowed; any other symbol, which can follow a
        // comma, is a syntax error.
        case TokenKind::Symbol: {
            const Token number = take();
            if (!t.isSymbol("-") || number.kind != TokenKind::Number)
                syntaxError(number);
            argument.value = negate(Value::parseNumber(number.text));
            break;
        }
        // DEFAULT marks the argument, NULL leaves its value as the default Value, and any other
        // word is passed as text.
        case TokenKind::Word:
            if (t.isWord("default"))
                argument.isDefault = true;
            else if (!t.isWord("null"))
                argument.value = Value::text(t.text);
            break;
        case TokenKind::End:
            syntaxError(t);
        }
        // OUTPUT or OUT is accepted and has no effect here.
        if (!acceptWord("output"))
            acceptWord("out");
        return argument;
    }

    void declare(bool run) {
        do {
            const Token name = take();
            if (name.kind != TokenKind::Variable)
                syntaxError(name);
            acceptWord("as");
            const Token typeName = take();
            if (!typeName.isName())
                syntaxError(typeName);
            // Length -1 stands for no length or MAX; a number is clamped to 1 through 2^30, so
            // varchar(0) gets length 1.
            int length = -1;
            if (acceptSymbol("(")) {
                const Token size = take();
                if (size.kind == TokenKind::Number)
                    length = int(std::clamp(Value::parseNumber(size.text).toInteger(), qint64(1),
                                            qint64(1) << 30));
                else if (!size.isWord("max"))
                    syntaxError(size);
                // A second number, the scale, must be a number but is not kept.
                if (acceptSymbol(",") && take().kind != TokenKind::Number)
                    syntaxError(m_tokens[m_pos - 1]);
                expectSymbol(")");
            }
            const auto type = declaredType(typeName.text, length);
            if (!type)
                fail(2715, 16, typeName.line,
                     QStringLiteral("Cannot find data type %1.").arg(typeName.text));
            // Variable names are keyed in lower case, so @A and @a clash as duplicates.
            const QString key = name.text.toLower();
            if (m_variables.contains(key))
                fail(134, 15, name.line,
                     QStringLiteral("The variable name '%1' has already been declared. "
                                    "Variable names must be unique within a query batch or "
                                    "stored procedure.")
                         .arg(name.text));
            // The variable is declared in both passes, so later statements see it in the first
            // pass too; its initial value is assigned only when running.
            m_variables.insert(key, Variable{*type, {}});
            if (acceptSymbol("=")) {
                const Value v = expression(run, nullptr);
                if (run)
                    assign(name.text, v, name.line);
            }
        } while (acceptSymbol(","));
    }

    // SET @v = expr assigns through the declared type; the variable must already be declared.
    void set(bool run) {
        if (peek().kind == TokenKind::Variable) {
            const Token name = take();
            variable(name, false);
            expectSymbol("=");
            const Value v = expression(run, nullptr);
            if (run)
                assign(name.text, v, name.line);
            return;
        }
        // Session options (NOCOUNT, ANSI_NULLS ...) change nothing on this
        // instance.
        const Token option = take();
        if (option.kind != TokenKind::Word)
            syntaxError(option);
        const Token value = take();
        if (value.kind != TokenKind::Word && value.kind != TokenKind::Number)
            syntaxError(value);
    }

    void select(bool run) {
        const qsizetype start = m_pos;
        take();
        // SELECT @v = ... assigns instead of returning rows.
        if (peek().kind == TokenKind::Variable && peek(1).isSymbol("="))
            return assigningSelect(run);
        // A FROM outside parentheses before the statement ends sends the whole statement, from
        // SELECT on, to the database.
        if (readsTable(m_pos, statementEnd(start))) {
            m_pos = start;
            return passThrough(run);
        }
        // A select of expressions alone is answered here: @@version, @v, 1 + 1.
        QStringList columns;
        QVariantList values;
        do {
            const Value v = expression(run, nullptr);
            QString name;
            // A column is named by AS name, a quoted name or a string literal; otherwise its name
            // is empty.
            if (acceptWord("as") || peek().kind == TokenKind::QuotedName ||
                peek().kind == TokenKind::String) {
                const Token alias = take();
                if (!alias.isName() && alias.kind != TokenKind::String)
                    syntaxError(alias);
                name = alias.text;
            }
            columns << name;
            values << v.toVariant();
        } while (acceptSymbol(","));
        // The single row goes out as a formatted result set only in the second pass.
        if (run)
            m_session.inform(formatResultSet(columns, {values}));
    }

    // SELECT @a = expr, @b = expr [FROM catalog view [WHERE ...]]: each row that
    // matches assigns in turn, so the last one stays.
    void assigningSelect(bool run) {
        // The assignments are first parsed without running to find where the list ends; when
        // running and no FROM follows, the cursor goes back and they run once.
        const qsizetype list = m_pos;
        assignments(false, nullptr);
        if (!acceptWord("from")) {
            if (run) {
                m_pos = list;
                assignments(true, nullptr);
            }
            return;
        }
        const int line = peek().line;
        const QStringList view = objectName();
        skipAlias();
        qsizetype where = -1;
        // The WHERE clause is parsed once with no row only to find its end; its start is kept for
        // re-reading per row.
        if (acceptWord("where")) {
            where = m_pos;
            expression(false, nullptr);
        }
        if (!run)
            return;
        // The catalog view is read only when running, after the whole statement has been parsed.
        const qsizetype end = m_pos;
        const CatalogRows rows = m_session.catalogView(view, line);
        // For each row the cursor jumps back to WHERE and then to the assignment list; with no
        // match the variables keep their old values.
        for (const QVariantList& values : rows.rows) {
            const Row row{rows.columns, values};
            if (where >= 0) {
                m_pos = where;
                if (!isTrue(expression(true, &row)))
                    continue;
            }
            m_pos = list;
            assignments(true, &row);
        }
        // Leaves the cursor after the statement whatever the row loop last read.
        m_pos = end;
    }

    // Column references resolve through row; when not running they give NULL without checking the
    // column exists.
    void assignments(bool run, const Row* row) {
        do {
            const Token name = take();
            if (name.kind != TokenKind::Variable)
                syntaxError(name);
            variable(name, false);
            expectSymbol("=");
            const Value v = expression(run, row);
            if (run)
                assign(name.text, v, name.line);
        } while (acceptSymbol(","));
    }

    // Parentheses are counted so a FROM inside them does not count.
    bool readsTable(qsizetype from, qsizetype to) const {
        int depth = 0;
        for (qsizetype i = from; i < to; ++i) {
            const Token& t = m_tokens[i];
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
            else if (depth == 0 && t.isWord("from"))
                return true;
        }
        return false;
    }

    // Where a statement for the database ends: at a semicolon, at a word that
    // always begins a statement, at a statement word that begins a line, or at
    // the END of a block.
    qsizetype statementEnd(qsizetype start) const {
        // Returns the index of the first token that is not part of the statement; the first token
        // itself never ends it.
        const Token& first = m_tokens[start];
        int depth = 0;
        int cases = 0;
        for (qsizetype i = start + 1;; ++i) {
            const Token& t = m_tokens[i];
            if (t.kind == TokenKind::End)
                return i;
            if (t.isSymbol("(")) {
                ++depth;
                continue;
            }
            if (t.isSymbol(")")) {
                // An unmatched closing parenthesis ends the statement; passThrough then reports it
                // as a syntax error.
                if (depth == 0)
                    return i;
                --depth;
                continue;
            }
            if (depth > 0 || t.kind != TokenKind::Word) {
                if (depth == 0 && t.isSymbol(";"))
                    return i;
                continue;
            }
            // CASE ... END pairs are counted so that the END of a CASE does not end the statement,
            // and an ELSE inside a CASE does not either.
            if (t.isWord("case")) {
                ++cases;
            } else if (t.isWord("end")) {
                if (cases == 0)
                    return i;
                --cases;
            } else if (cases == 0 && AlwaysNewStatement.contains(t.text, Qt::CaseInsensitive)) {
                return i;
            } else if (m_tokens[i - 1].line < t.line &&
                       NewStatementAtLineStart.contains(t.text, Qt::CaseInsensitive)) {
                // A SELECT on a new line still belongs to INSERT ... SELECT, CREATE ... SELECT or
                // a UNION [ALL] SELECT, and a SET on a new line to UPDATE ... SET; for INSERT INTO
                // t (a), a newline, then SELECT 1, the SELECT continues.
                const bool continues =
                    (t.isWord("select") &&
                     (first.isWord("insert") || first.isWord("create") ||
                      m_tokens[i - 1].isWord("union") || m_tokens[i - 1].isWord("all"))) ||
                    (t.isWord("set") && first.isWord("update"));
                if (!continues)
                    return i;
            }
        }
    }

    // Sends the statement to the current database. Variables travel as bound
    // values, strings as the database's own literals, and the current database's
    // (or master's) name before "dbo." is dropped, since the connection knows
    // only one database.
    void passThrough(bool run) {
        const qsizetype start = m_pos;
        const qsizetype end = statementEnd(start);
        if (m_tokens[end].isSymbol(")"))
            syntaxError(m_tokens[end]);
        QString sql;
        QVariantList values;
        const bool inMaster =
            m_session.currentDatabase().compare(QLatin1String("master"), Qt::CaseInsensitive) == 0;
        for (qsizetype i = start; i < end; ++i) {
            const Token& t = m_tokens[i];
            // The source text between tokens, spaces and comments included, is copied as it
            // stands.
            if (i > start)
                sql += m_batch.mid(m_tokens[i - 1].end, t.begin - m_tokens[i - 1].end);
            // With current database Document, Document.dbo.t becomes dbo.t; in master, master. and
            // dbo. prefixes are dropped, so master.dbo.syslogins becomes syslogins. Skipping
            // increments i past the dot and continue passes the name.
            if (t.isName() && tokenAt(i + 1).isSymbol(".")) {
                const bool database =
                    tokenAt(i + 2).isName() && tokenAt(i + 3).isSymbol(".") &&
                    t.text.compare(m_session.currentDatabase(), Qt::CaseInsensitive) == 0;
                const bool masterSchema = inMaster && (t.isWord("master") || t.isWord("dbo"));
                if (database || masterSchema) {
                    ++i;
                    continue;
                }
            }
            switch (t.kind) {
            // Each variable or global becomes a ? placeholder, with its value appended in the same
            // order as the placeholders.
            case TokenKind::Variable:
                sql += QLatin1Char('?');
                values << variable(t, run).toVariant();
                break;
            case TokenKind::GlobalVariable:
                sql += QLatin1Char('?');
                values << global(t).toVariant();
                break;
            case TokenKind::String:
                // Strings are written back with quotes doubled, whatever quoting the batch used.
                sql += sqliteLiteral(t.text);
                break;
            default:
                // Every other token is copied from the source text as written.
                sql += m_batch.mid(t.begin, t.end - t.begin);
            }
        }
        // A trailing semicolon belongs to this statement; the statement goes out with the line of
        // its first token.
        m_pos = end;
        acceptSymbol(";");
        if (run)
            m_session.passThrough(sql, values, m_tokens[start].line);
    }

    // Variables

    Value variable(const Token& name, bool run) const {
        // Lookup ignores case; an undeclared variable fails in the first pass, before anything
        // runs.
        const auto found = m_variables.constFind(name.text.toLower());
        if (found == m_variables.cend())
            fail(137, 15, name.line,
                 QStringLiteral("Must declare the variable '%1'.").arg(name.text));
        // When not running the value is NULL, since values are known only in the second pass.
        return run ? found->value : Value();
    }

    void assign(const QString& name, const Value& v, int line) {
        auto found = m_variables.find(name.toLower());
        if (found == m_variables.end())
            fail(137, 15, line, QStringLiteral("Must declare the variable '%1'.").arg(name));
        // The declared type converts the value, so assigning a long text to a short varchar goes
        // through convert.
        found->value = found->type.convert(v);
    }

    Value global(const Token& t) const {
        // Only four globals are known, matched without case; any other is reported as an
        // undeclared variable.
        const QString name = t.text.toLower();
        if (name == QLatin1String("@@microsoftversion"))
            return Value::integer(MicrosoftVersion);
        if (name == QLatin1String("@@language"))
            return Value::text(m_session.language());
        if (name == QLatin1String("@@servername"))
            return Value::text(m_session.serverName());
        if (name == QLatin1String("@@version"))
            return Value::text(QStringLiteral("Hollenby local database engine 8.00.760"));
        fail(137, 15, t.line, QStringLiteral("Must declare the variable '%1'.").arg(t.text));
    }

    // Expressions, loosest first: OR, AND, NOT, comparison, + - & | ^, * / %,
    // unary, primary. Truth values are 1, 0 and NULL (unknown).

    Value expression(bool run, const Row* row) {
        // Each nested expression, such as a parenthesized one, counts one level toward MaxDepth.
        DepthGuard guard(*this, peek().line);
        Value left = conjunction(run, row);
        while (acceptWord("or")) {
            const Value right = conjunction(run, row);
            // Both sides are always parsed, as the tokens must be consumed: NULL OR 1 gives 1,
            // NULL OR 0 gives NULL.
            left = (isTrue(left) || isTrue(right))     ? truth(true)
                   : (left.isNull() || right.isNull()) ? Value()
                                                       : truth(false);
        }
        return left;
    }

    Value conjunction(bool run, const Row* row) {
        Value left = negation(run, row);
        while (acceptWord("and")) {
            const Value right = negation(run, row);
            // NULL AND 0 gives 0, NULL AND 1 gives NULL.
            left = (isFalse(left) || isFalse(right))   ? truth(false)
                   : (left.isNull() || right.isNull()) ? Value()
                                                       : truth(true);
        }
        return left;
    }

    Value negation(bool run, const Row* row) {
        // Each NOT toggles, so NOT NOT x returns x unchanged; NOT NULL stays NULL and NOT 5 gives
        // 0.
        bool negate = false;
        while (acceptWord("not"))
            negate = !negate;
        const Value v = comparison(run, row);
        if (!negate || v.isNull())
            return v;
        return truth(!isTrue(v));
    }

    Value comparison(bool run, const Row* row) {
        const Value left = additive(run, row);
        // IS [NOT] NULL is always 1 or 0, never NULL, and works in both passes.
        if (acceptWord("is")) {
            const bool negated = acceptWord("not");
            expectWord("null");
            return truth(negated != left.isNull());
        }
        static const QStringList operators = {
            QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
            QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
            QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
        // At most one comparison per level: a second operator after the right side is left for the
        // caller.
        if (peek().kind != TokenKind::Symbol || !operators.contains(peek().text))
            return left;
        const QString op = take().text;
        const Value right = additive(run, row);
        // In the first pass a comparison is NULL; when compare gives no order the result is NULL
        // too.
        if (!run)
            return {};
        const std::optional<int> c = compare(left, right);
        if (!c)
            return {};
        if (op == QLatin1String("="))
            return truth(*c == 0);
        if (op == QLatin1String("<>") || op == QLatin1String("!="))
            return truth(*c != 0);
        if (op == QLatin1String("<"))
            return truth(*c < 0);
        if (op == QLatin1String(">"))
            return truth(*c > 0);
        // !> means not greater, so <=; !< falls to the last case, >=.
        if (op == QLatin1String("<=") || op == QLatin1String("!>"))
            return truth(*c <= 0);
        return truth(*c >= 0);
    }

    Value additive(bool run, const Row* row) {
        Value left = multiplicative(run, row);
        // The bitwise operators share the level of + and -, and all apply left to right: 10 - 3 -
        // 2 gives 5.
        while (peek().isSymbol("+") || peek().isSymbol("-") || peek().isSymbol("&") ||
               peek().isSymbol("|") || peek().isSymbol("^")) {
            const QString op = take().text;
            const Value right = multiplicative(run, row);
            if (run)
                left = arithmetic(op, left, right);
        }
        return left;
    }

    Value multiplicative(bool run, const Row* row) {
        Value left = unary(run, row);
        while (peek().isSymbol("*") || peek().isSymbol("/") || peek().isSymbol("%")) {
            const QString op = take().text;
            const Value right = unary(run, row);
            if (run)
                left = arithmetic(op, left, right);
        }
        return left;
    }

    Value unary(bool run, const Row* row) {
        QStringList signs;
        // Prepending puts the innermost sign first: -~x collects ~ then -, so ~ applies first and
        // the result is -(~x). A plus sign has no effect.
        while (peek().isSymbol("-") || peek().isSymbol("+") || peek().isSymbol("~"))
            signs.prepend(take().text);
        Value v = primary(run, row);
        if (!run)
            return v;
        for (const QString& sign : std::as_const(signs)) {
            if (sign == QLatin1String("-"))
                v = negate(v);
            else if (sign == QLatin1String("~"))
                v = bitwiseNot(v);
        }
        return v;
    }

    Value primary(bool run, const Row* row) {
        const Token t = peek();
        switch (t.kind) {
        case TokenKind::Number:
            take();
            return Value::parseNumber(t.text);
        case TokenKind::String:
            take();
            return Value::text(t.text);
        case TokenKind::Variable:
            take();
            return variable(t, run);
        case TokenKind::GlobalVariable:
            take();
            return global(t);
        case TokenKind::Symbol:
            if (!acceptSymbol("("))
                syntaxError(t);
            {
                const Value v = expression(run, row);
                expectSymbol(")");
                return v;
            }
        // NULL and EXISTS are handled here; keywords and logical words can never be operands.
        case TokenKind::Word:
            if (acceptWord("null"))
                return {};
            if (acceptWord("exists"))
                return exists(run);
            if (isStatementWord(t) || ClauseWords.contains(t.text, Qt::CaseInsensitive) ||
                t.isWord("and") || t.isWord("or") || t.isWord("not") || t.isWord("is"))
                syntaxError(t);
            [[fallthrough]];
        case TokenKind::QuotedName:
            // A word or quoted name followed by ( is a function call, otherwise a column
            // reference.
            if (peek(1).isSymbol("("))
                return call(run, row);
            return column(run, row);
        case TokenKind::End:
            break;
        }
        syntaxError(t);
    }

    // Columns exist only while a catalog row is evaluated; the last name part is matched without
    // case, so v.name reads column name.
    Value column(bool run, const Row* row) {
        const Token t = peek();
        const QStringList name = objectName();
        if (!run)
            return {};
        if (row) {
            for (qsizetype i = 0; i < row->columns.size(); ++i)
                if (row->columns[i].compare(name.last(), Qt::CaseInsensitive) == 0)
                    return Value::fromVariant(row->values.value(i));
        }
        fail(207, 16, t.line, QStringLiteral("Invalid column name '%1'.").arg(name.last()));
    }

    // Arguments are evaluated before the name is checked; an unknown function or a wrong count
    // fails in the first pass as well.
    Value call(bool run, const Row* row) {
        const Token name = take();
        take();
        QList<Value> arguments;
        if (!acceptSymbol(")")) {
            do
                arguments << expression(run, row);
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        const QString function = name.text.toLower();
        const auto expect = [&](int count) {
            if (arguments.size() != count)
                fail(174, 15, name.line,
                     QStringLiteral("The %1 function requires %2 argument(s).")
                         .arg(function)
                         .arg(count));
        };
        if (function == QLatin1String("power")) {
            expect(2);
            return run ? power(arguments[0], arguments[1]) : Value();
        }
        if (function == QLatin1String("isnull")) {
            expect(2);
            // ISNULL returns the first argument unless it is NULL; in the first pass both are
            // NULL.
            return arguments[0].isNull() ? arguments[1] : arguments[0];
        }
        if (function == QLatin1String("db_name")) {
            expect(0);
            return Value::text(m_session.currentDatabase());
        }
        if (function == QLatin1String("suser_sname")) {
            expect(0);
            return Value::text(m_session.loginName());
        }
        fail(195, 15, name.line,
             QStringLiteral("'%1' is not a recognized function name.").arg(name.text));
    }

    // EXISTS (SELECT ... FROM <catalog view> [WHERE ...]); what is selected does
    // not matter.
    Value exists(bool run) {
        // The select list is skipped, counting parentheses, up to FROM or the closing parenthesis
        // at depth zero; with no FROM the result is 1 when running.
        expectSymbol("(");
        if (!take().isWord("select"))
            syntaxError(m_tokens[m_pos - 1]);
        int depth = 0;
        while (depth > 0 || !(peek().isWord("from") || peek().isSymbol(")"))) {
            if (peek().kind == TokenKind::End)
                syntaxError(peek());
            if (peek().isSymbol("("))
                ++depth;
            else if (peek().isSymbol(")"))
                --depth;
            take();
        }
        if (acceptSymbol(")"))
            return run ? truth(true) : Value();
        // Consumes FROM; the view name, an optional alias and a WHERE clause follow, the WHERE
        // parsed once without running only to find its end.
        take();
        const int line = peek().line;
        const QStringList view = objectName();
        skipAlias();
        qsizetype where = -1;
        if (acceptWord("where")) {
            where = m_pos;
            expression(false, nullptr);
        }
        expectSymbol(")");
        if (!run)
            return {};
        const qsizetype end = m_pos;
        const CatalogRows rows = m_session.catalogView(view, line);
        // Without WHERE the view needs only one row; with WHERE rows are tested in order and the
        // first match stops the search.
        bool found = where < 0 && !rows.rows.isEmpty();
        for (qsizetype i = 0; where >= 0 && !found && i < rows.rows.size(); ++i) {
            const Row row{rows.columns, rows.rows[i]};
            m_pos = where;
            found = isTrue(expression(true, &row));
        }
        // The cursor goes back past the closing parenthesis after the last row tested.
        m_pos = end;
        return truth(found);
    }

    TsqlSession& m_session;
    // The batch text that token offsets index and passThrough copies from.
    const QString& m_batch;
    QList<Token> m_tokens;
    // Index of the next token; assigningSelect and exists move it back and forth to re-read
    // clauses.
    qsizetype m_pos = 0;
    // Current nesting of statements and expressions together.
    int m_depth = 0;
    // Declared variables keyed by lower-case name, cleared at the start of each pass.
    QHash<QString, Variable> m_variables;
};

} // namespace

// Runs the batch's check pass and then its run pass; any TsqlError leaves this call and ends the
// batch.
void interpretBatch(TsqlSession& session, const QString& batch) {
    Interpreter(session, batch).run();
}

} // namespace hb::osql
