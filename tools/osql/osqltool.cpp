/*
 * Parses dash- or slash-prefixed flags into Options, checks how they combine, and runs a T-SQL
 * script against a local instance. runTool opens the output first. runScript then reads the script
 * from -Q, -i or standard input, opens the instance, switches to the -d database if one is given,
 * and runs the script through a TsqlSession that writes to that output. Errors from these steps go
 * into the same output. A failed write is held back and reported on stderr at the end, which makes
 * the status 1.
 */
#include "osqltool.h"

#include "engine/localinstance.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/windows1252.h"
#include "tsqlsession.h"

#include <QFile>
#include <QStringDecoder>
#include <cstdio>

namespace hb::osql {

namespace {

// Scripts come from Windows programs: UTF-16 with its mark, UTF-8, or else the
// Western European ANSI code page (Windows-1252, which has the euro sign and curly quotes
// where Latin-1 has control codes).
QString decodeScript(const QByteArray& bytes) {
    // A UTF-16 little-endian mark is stripped before decoding; any other leading bytes fall
    // through to the UTF-8 attempt.
    if (bytes.startsWith("\xff\xfe"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes.mid(3));
    // Stateless means a sequence cut off at the end counts as an error rather than being held for
    // a later call, so hasError covers the whole buffer.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // A single invalid UTF-8 byte sends the whole buffer here, so a script with one stray ANSI
    // character is decoded entirely as Windows-1252.
    return platform::windows1252::decode(bytes);
}

// Holds the run's one destination, standard output or a truncated file, writes text as UTF-8 and
// keeps the first write failure.
class Output {
public:
    // Throws hb::Error when the output file cannot be made.
    explicit Output(const QString& windowsPath) {
        // An empty path, which means -o was not given, selects standard output.
        if (windowsPath.isEmpty()) {
            m_name = QStringLiteral("(standard output)");
            m_file.open(stdout, QIODevice::WriteOnly);
            return;
        }
        m_name = windowsPath;
        // The path arrives in Windows form and is mapped to the native form; messages keep the
        // Windows form the user typed.
        m_file.setFileName(platform::nativePath(windowsPath));
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(QStringLiteral("Cannot open the output file %1: %2")
                            .arg(windowsPath, m_file.errorString()));
    }
    // A write that fails (a full disk) is kept, to be told once the run ends; later text is
    // dropped rather than written past the gap.
    void write(const QString& text) {
        if (!m_failure.isEmpty())
            return;
        const QByteArray bytes = text.toUtf8();
        // Flushing after each write makes a full disk show up on this call rather than later, and
        // a short write also counts as a failure.
        if (m_file.write(bytes) != bytes.size() || !m_file.flush())
            m_failure = QStringLiteral("Cannot write the output file %1: %2")
                            .arg(m_name, m_file.errorString());
    }
    QString failure() const { return m_failure; }

private:
    QFile m_file;
    QString m_name;
    QString m_failure;
};

// Text from -Q is used as given; only bytes read from -i or stdin go through the encoding
// detection.
QString readInput(const Options& options) {
    if (options.query)
        return *options.query;
    QFile file;
    if (options.inputFile.isEmpty()) {
        file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(platform::nativePath(options.inputFile));
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot open the input file %1: %2")
                            .arg(options.inputFile, file.errorString()));
    }
    return decodeScript(file.readAll());
}

// Runs the script, telling its failures in the output as osql does.
int runScript(const Options& options, const TsqlSession::Output& write) {
    try {
        const QString script = readInput(options);
        // The input is read before the instance is opened, so an unreadable input file stops the
        // run before any connection is made. An unset userName becomes an empty string.
        engine::LocalInstance instance = engine::LocalInstance::open(options.server);
        TsqlSession session(instance, options.userName.value_or(QString()), options.password,
                            write);
        if (!options.database.isEmpty()) {
            try {
                // A failed USE is reported through the session like a script error, and it ends
                // the run before any statement executes.
                session.useDatabase(options.database, 1);
            } catch (const TsqlError& error) {
                session.report(error.message());
                return 1;
            }
        }
        session.runScript(script);
        return 0;
    } catch (const Error& error) {
        write(error.text() + QLatin1Char('\n'));
        return 1;
    }
}

} // namespace

QString usage() {
    return QStringLiteral("usage: osql [-E trusted connection] [-S server] [-U "
                          "login id] [-P password]\n"
                          "            [-d use database name] [-i inputfile] [-o "
                          "outputfile] [-Q \"query\"]\n"
                          "            [-? show syntax summary]\n");
}

Options parseArguments(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Options may start with - or /, so -S and /S are the same; a bare - or / is rejected.
        if (argument.size() < 2 ||
            !(argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/'))))
            throw Error(QStringLiteral("osql: unexpected argument '%1'").arg(argument));
        // Flags are case-sensitive: -d selects the database, while -D reaches the default case and
        // throws.
        const QChar flag = argument[1];
        if (flag == QLatin1Char('E') || flag == QLatin1Char('?')) {
            if (argument.size() > 2)
                throw Error(QStringLiteral("osql: unknown option '%1'").arg(argument));
            (flag == QLatin1Char('E') ? options.trusted : options.help) = true;
            continue;
        }
        // Values may be attached or separate: -Sfoo and -S foo both set the server to foo.
        QString value = argument.mid(2);
        if (value.isEmpty()) {
            if (i + 1 >= arguments.size())
                throw Error(QStringLiteral("osql: the option -%1 needs a value").arg(flag));
            // The next argument is taken as the value even if it starts with a dash, so -P -x sets
            // the password to -x.
            value = arguments[++i];
        }
        switch (flag.unicode()) {
        case 'S':
            options.server = value;
            break;
        case 'U':
            options.userName = value;
            break;
        case 'P':
            options.password = value;
            break;
        case 'd':
            options.database = value;
            break;
        case 'i':
            options.inputFile = value;
            break;
        case 'o':
            options.outputFile = value;
            break;
        case 'Q':
            options.query = value;
            break;
        default:
            throw Error(QStringLiteral("osql: unknown option '-%1'").arg(flag));
        }
    }
    if (options.help)
        return options;
    // Exactly one of -E and -U is required, and giving both or neither throws. -? skips this check
    // and the -Q/-i check below.
    if (options.trusted == options.userName.has_value())
        throw Error(QStringLiteral("osql: give either -E (trusted connection) or -U login"));
    if (options.query && !options.inputFile.isEmpty())
        throw Error(QStringLiteral("osql: -Q and -i cannot be used together"));
    return options;
}

int runTool(const Options& options) {
    // The optional lets the Output be built inside the try block and still outlive it.
    std::optional<Output> output;
    try {
        output.emplace(options.outputFile);
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    // Captured by reference, so every message from runScript passes through the one Output and its
    // failure state.
    const auto write = [&](const QString& text) { output->write(text); };
    const int status = runScript(options, write);
    // A write failure replaces the script's status, because the output the caller reads is
    // incomplete.
    if (!output->failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(output->failure()));
        return 1;
    }
    return status;
}

} // namespace hb::osql
