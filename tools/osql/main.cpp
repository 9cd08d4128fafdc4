/*
 * Parses the arguments after the program name, printing the error and usage to stderr (status 1)
 * on bad input or usage alone for -?, then runs the tool.
 */
#include "osqltool.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    hb::osql::Options options;
    try {
        options = hb::osql::parseArguments(app.arguments().mid(1));
    } catch (const hb::Error& error) {
        std::fprintf(stderr, "%s\n%s", qPrintable(error.text()), qPrintable(hb::osql::usage()));
        return 1;
    }
    if (options.help) {
        std::fputs(qPrintable(hb::osql::usage()), stdout);
        return 0;
    }
    return hb::osql::runTool(options);
}
