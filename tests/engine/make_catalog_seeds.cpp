// Writes seeds for the catalog fuzzer into the folder named by its argument: the catalog of a
// new instance, and one holding a database, a login with a password, a user and an option.
#include "engine/localinstance.h"
#include "platform/machine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace hb::engine;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(corpus);
    QTemporaryDir root;
    qputenv("HOLLENBY_ROOT", root.path().toUtf8());
    const QString folder = QStringLiteral("C:\\Data");
    const QString catalog = hb::platform::nativePath(folder + QStringLiteral("\\master.mdf"));
    {
        LocalInstance instance = LocalInstance::create(QStringLiteral("(local)\\msde"), folder);
        QFile::copy(catalog, corpus + QStringLiteral("/new.mdf"));
        instance.createDatabase(QStringLiteral("Document"),
                                folder + QStringLiteral("\\Document.mdf"));
        instance.addLogin(QStringLiteral("quorlen"), QStringLiteral("secret"),
                          QStringLiteral("Document"));
        instance.grantDbAccess(QStringLiteral("Document"), QStringLiteral("quorlen"));
        instance.setDatabaseOption(QStringLiteral("Document"), QStringLiteral("read only"),
                                   QStringLiteral("true"));
    }
    QFile::remove(corpus + QStringLiteral("/office.mdf"));
    return QFile::copy(catalog, corpus + QStringLiteral("/office.mdf")) ? 0 : 1;
}
