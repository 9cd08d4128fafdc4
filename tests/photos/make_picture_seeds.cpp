// Writes the seed corpus of one picture fuzzer: the fixtures its reader reads, or the metafile
// or video written by hand. The argument is the corpus folder, named after its fuzzer
// ("fuzz_picture_pcx_corpus"), which names the reader.
#include "metafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

int main(int argc, char** argv) {
    const QRegularExpression named(QStringLiteral("^fuzz_picture_(\\w+)_corpus$"));
    const QRegularExpressionMatch match =
        argc == 2 ? named.match(QFileInfo(QString::fromLocal8Bit(argv[1])).fileName())
                  : QRegularExpressionMatch();
    if (!match.hasMatch()) {
        std::fprintf(stderr, "usage: make_picture_seeds <folder>/fuzz_picture_<reader>_corpus\n");
        return 2;
    }
    const QString wanted = match.captured(1);
    const QDir fixtures(QStringLiteral(FIXTURES_DIR));
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(corpus.path());
    const auto put = [&](const QString& reader, const QString& name, const QByteArray& bytes) {
        if (reader != wanted)
            return true;
        QFile file(corpus.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const struct {
        const char* reader;
        QStringList patterns;
    } sorted[] = {
        {"pcx", {"*.pcx"}},
        {"dcx", {"*.dcx"}},
        {"tga", {"*.tga"}},
        {"fax", {"*.fax", "fax*.tif"}},
        {"stored",
         {"*.jpg", "*.png", "*.bmp", "*.gif", "*.tif", "*.pcx", "*.tga", "*.ppm", "*.ico", "*.jp2",
          "*.j2k", "*.wbmp"}},
    };
    bool ok = true;
    for (const auto& s : sorted)
        for (const QFileInfo& f : fixtures.entryInfoList(s.patterns, QDir::Files)) {
            if (f.size() > 100000)
                continue; // small seeds keep the fuzzers quick
            QFile in(f.filePath());
            ok = ok && in.open(QIODevice::ReadOnly) &&
                 put(QString::fromLatin1(s.reader), f.fileName(), in.readAll());
        }
    ok = ok && put("wmf", "photo.wmf", picturefixtures::wmfPicture()) &&
         put("emf", "photo.emf", picturefixtures::emfPicture()) &&
         put("avi", "photo.avi", picturefixtures::aviPicture());
    return ok ? 0 : 1;
}
