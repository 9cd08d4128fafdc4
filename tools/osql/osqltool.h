#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line of the query tool, in its classic form: options are
// case-sensitive and take their value attached ("-S(local)\msde") or as the
// next argument.
namespace hb::osql {

struct Options {
    bool trusted = false;                       // -E
    QString server = QStringLiteral("(local)"); // -S
    std::optional<QString> userName;            // -U
    QString password;                           // -P
    QString database;                           // -d
    QString inputFile;                          // -i, a Windows or POSIX path
    QString outputFile;                         // -o
    std::optional<QString> query;               // -Q
    bool help = false;                          // -?
};

// Throws hb::Error with a line saying what is wrong.
Options parseArguments(const QStringList& arguments);

QString usage();

// Runs the tool: reads the input (the -Q query, the -i file or standard input),
// logs in and runs every batch, writing all messages to the -o file or standard
// output. Returns the exit code: 0 when the batches ran (whether or not some
// failed), 1 when the tool could not start them.
int runTool(const Options& options);

} // namespace hb::osql
