// Writes the seed corpora of the picture fuzzers: the fixtures sorted by reader, and the
// metafiles and video written by hand. Arguments: the fixtures folder, the corpus folder.
#include "metafiles.h"

#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_picture_seeds <fixtures> <corpora>\n");
        return 2;
    }
    const QDir fixtures(QString::fromLocal8Bit(argv[1]));
    const QDir corpora(QString::fromLocal8Bit(argv[2]));
    const auto put = [&](const QString& reader, const QString& name, const QByteArray& bytes) {
        QDir().mkpath(corpora.filePath(reader));
        QFile file(corpora.filePath(reader + '/' + name));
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
