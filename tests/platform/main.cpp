/*
 * Runs the machine tests and then the INI file tests under one application, and returns the sum of
 * their failure counts as the exit status.
 */
#include <QCoreApplication>
#include <QTest>

int runMachineTests(int argc, char** argv);
int runIniFileTests(int argc, char** argv);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runMachineTests(argc, argv);
    failures += runIniFileTests(argc, argv);
    return failures;
}
