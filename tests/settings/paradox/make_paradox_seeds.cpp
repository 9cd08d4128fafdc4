// Writes the seed tables of the Paradox fuzzer into the folder given as the argument.
#include "paradoxfixtures.h"
#include "platform/errors.h"

#include <QDir>
#include <cstdio>

using namespace fixtures;

// Writes five seed tables for the Paradox fuzzer into the folder named by the single argument,
// creating the folder first. Three of them use the installer's settings layout and one mixed
// layout is written twice, once plain and once protected with the settings password. Any writer
// error is printed and the program exits with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_paradox_seeds <folder>\n");
        // A wrong argument count exits with 2, kept apart from the 1 used when creating the folder
        // or writing a table fails.
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists, so the seeds can be rewritten into the
    // same place.
    if (!QDir().mkpath(dir.path()))
        return 1;
    // One field of each of five types; the widths 6 + 2 + 4 + 1 + 8 give the 21-byte record.
    const ParadoxFields mixed{{QStringLiteral("Name"), ParadoxType::Alpha, 6},
                              {QStringLiteral("Count"), ParadoxType::Short, 2},
                              {QStringLiteral("Total"), ParadoxType::Long, 4},
                              {QStringLiteral("Done"), ParadoxType::Logical, 1},
                              {QStringLiteral("Price"), ParadoxType::Number, 8}};
    QVector<ParadoxRow> mixedRows;
    for (int i = 0; i < 120; ++i) // 21-byte records: three 2 KB blocks
        mixedRows.append({QStringLiteral("r%1").arg(i), i - 60, i * 1000, i % 2 == 0, i / 4.0});
    try {
        // Settings tables with one, two and zero rows, all protected with the settings password
        // that the fuzzer passes back for encrypted input.
        writeParadoxTable(dir.filePath("settings.db"), settingsFields(),
                          {settingsRow("quorlen", "", "English")}, SettingsPassword);
        writeParadoxTable(dir.filePath("settings-two-rows.db"), settingsFields(),
                          {settingsRow("a", "b", "english"), settingsRow("c", "d", "Deutsch")},
                          SettingsPassword);
        writeParadoxTable(dir.filePath("settings-empty.db"), settingsFields(), {},
                          SettingsPassword);
        // The same rows written plain and protected, so both the plain and the decrypting read
        // paths get multi-block seeds.
        writeParadoxTable(dir.filePath("mixed-plain.db"), mixed, mixedRows);
        writeParadoxTable(dir.filePath("mixed-protected.db"), mixed, mixedRows, SettingsPassword);
    } catch (const hb::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
