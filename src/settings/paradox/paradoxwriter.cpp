/*
 * Writes a new Paradox data table with pxlib from a list of text, short, long, logical or number
 * fields, a set of rows and an optional password. writeParadoxTable() first checks the fields and
 * the password length. writeInto() then builds the table in a sibling file ending in .part,
 * created with owner-only permissions, filling one zeroed record buffer per row through
 * putValue(). Only after pxlib closes that file without error is it renamed over the target. Once
 * writing has begun, any failure removes the .part file and throws DatabaseError naming the path.
 */
#include "settings/paradox/paradoxwriter.h"

#include "platform/errors.h"
#include "platform/windows1252.h"
#include "settings/paradox/pxlibdocument.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace hb::settings {

namespace {

// Counted in encoded bytes; checkFields() enforces it.
constexpr int MaxFieldNameBytes = 25;
// The table name stored in the file is cut to this many bytes.
constexpr int MaxTableNameBytes = 64;

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw DatabaseError(
        QStringLiteral("The table \"%1\" cannot be written: %2.").arg(path, reason));
}

// Only five types can be written; their widths are the ones recordWidth accepts when reading, with
// texts 1 to 255 wide.
int widthOf(const ParadoxField& field, const QString& path) {
    switch (field.type) {
    case ParadoxType::Alpha:
        if (field.length < 1 || field.length > 255)
            fail(path, QStringLiteral("the text field %1 must be 1 to 255 characters wide")
                           .arg(field.name));
        return field.length;
    case ParadoxType::Short:
        return 2;
    case ParadoxType::Long:
        return 4;
    case ParadoxType::Logical:
        return 1;
    case ParadoxType::Number:
        return 8;
    default:
        fail(
            path,
            QStringLiteral("fields of type %1 cannot be written").arg(paradoxTypeName(field.type)));
    }
}

// The field list in memory pxlib owns: the document frees it when it goes.
pxfield_t* makeFieldList(pxdoc_t* doc, const ParadoxFields& fields, const QString& path) {
    // Allocated with the document's own allocator, and names copied with PX_strdup, so that the
    // document can free them.
    auto* list = static_cast<pxfield_t*>(
        doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "Hollenby field list"));
    if (!list)
        fail(path, QStringLiteral("not enough memory"));
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray name = platform::windows1252::encode(fields.at(i).name);
        list[i].px_fname = PX_strdup(doc, name.constData());
        list[i].px_ftype = static_cast<char>(fields.at(i).type);
        list[i].px_flen = widthOf(fields.at(i), path);
        list[i].px_fdc = 0;
    }
    return list;
}

// Runs before any file is touched, so bad fields leave both the target and any .part file alone.
void checkFields(const ParadoxFields& fields, const QString& path) {
    if (fields.isEmpty() || fields.size() > 255)
        fail(path, QStringLiteral("a table has 1 to 255 fields"));
    for (const ParadoxField& field : fields) {
        const QByteArray name = platform::windows1252::encode(field.name);
        // A zero byte would end the name early, since field names in the header are
        // zero-terminated.
        if (name.isEmpty() || name.size() > MaxFieldNameBytes || name.contains('\0'))
            fail(path, QStringLiteral("the field name \"%1\" is not 1 to %2 characters")
                           .arg(field.name)
                           .arg(MaxFieldNameBytes));
        widthOf(field, path);
    }
}

void putValue(pxdoc_t* doc, char* at, const ParadoxField& field, const QVariant& value,
              const QString& path) {
    // A null value leaves the zero bytes that the reader takes as an empty field.
    if (value.isNull())
        return; // the record starts zeroed: an empty field
    bool ok = true;
    switch (field.type) {
    case ParadoxType::Alpha: {
        // pxlib copies the whole string whatever the width: cut it first.
        QByteArray text = platform::windows1252::encode(value.toString(), field.length);
        PX_put_data_alpha(doc, at, field.length, text.data());
        return;
    }
    case ParadoxType::Short: {
        const int number = value.toInt(&ok);
        // Allows -32767 to 32767. The minimum, with its sign bit flipped, would be stored as
        // all-zero bytes, which decodeShort reads as empty.
        if (!ok || number < std::numeric_limits<short>::min() + 1 ||
            number > std::numeric_limits<short>::max())
            break;
        PX_put_data_short(doc, at, 2, static_cast<short>(number));
        return;
    }
    case ParadoxType::Long: {
        const qlonglong number = value.toLongLong(&ok);
        // The same rule over int: the lowest int is refused, as is any value that toLongLong
        // cannot convert.
        if (!ok || number <= std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max())
            break;
        PX_put_data_long(doc, at, 4, static_cast<int>(number));
        return;
    }
    case ParadoxType::Logical:
        PX_put_data_byte(doc, at, 1, value.toBool() ? 1 : 0);
        return;
    case ParadoxType::Number: {
        const double number = value.toDouble(&ok);
        if (!ok)
            break;
        PX_put_data_double(doc, at, 8, number);
        return;
    }
    default:
        break;
    }
    // Reached only through a break: a value that fails conversion or is out of range fails the
    // whole write.
    fail(path, QStringLiteral("the value \"%1\" does not fit the field %2")
                   .arg(value.toString(), field.name));
}

void writeInto(const QString& partPath, const QString& path, const ParadoxFields& fields,
               const QVector<ParadoxRow>& rows, const QByteArray& password) {
    PxlibDocument doc;
    // The one table written holds a login: readable by its owner only, from the first byte on
    // (a .part left by an earlier run may have another mode).
    const int fd = ::open(QFile::encodeName(partPath).constData(),
                          O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // The mode argument of open applies only when the file is newly created, so fchmod sets it on
    // a reused .part too.
    if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        if (fd >= 0)
            ::close(fd);
        fail(path, QStringLiteral("the file cannot be created"));
    }
    // On success the FILE takes over fd, so fd is closed by hand only when fdopen fails.
    FILE* file = ::fdopen(fd, "wb+");
    if (!file) {
        ::close(fd);
        fail(path, QStringLiteral("the file cannot be created"));
    }
    doc.setFile(file);
    const auto pxlibFailure = [&](const QString& fallback) { fail(path, doc.lastError(fallback)); };

    pxfield_t* list = makeFieldList(doc.get(), fields, path);
    if (PX_create_fp(doc.get(), list, static_cast<int>(fields.size()), file, pxfFileTypNonIndexDB) <
        0) {
        // With no header set, the field list was not kept by the document, so its names and the
        // list itself are freed here; otherwise they are left to the document.
        if (!doc.get()->px_head) {
            for (int i = 0; i < fields.size(); ++i)
                doc.get()->free(doc.get(), list[i].px_fname);
            doc.get()->free(doc.get(), list);
        }
        pxlibFailure(QStringLiteral("pxlib cannot create it"));
    }
    const QByteArray tableName =
        platform::windows1252::encode(QFileInfo(path).completeBaseName(), MaxTableNameBytes);
    if (PX_set_parameter(doc.get(), "tablename", tableName.constData()) < 0)
        pxlibFailure(QStringLiteral("pxlib cannot name it"));
    if (!password.isEmpty() && PX_set_parameter(doc.get(), "password", password.constData()) < 0)
        pxlibFailure(QStringLiteral("pxlib cannot protect it"));

    const int recordSize = PX_get_recordsize(doc.get());
    QByteArray record(recordSize, '\0');
    for (const ParadoxRow& row : rows) {
        // Shorter rows are allowed: row.value(i) gives a null QVariant past the end, which leaves
        // those fields empty.
        if (row.size() > fields.size())
            fail(path, QStringLiteral("a row has more values than the table has fields"));
        // Zeroed again for each row because putValue writes nothing for nulls, and the previous
        // row's bytes would otherwise stay.
        record.fill('\0');
        char* at = record.data();
        for (int i = 0; i < fields.size(); ++i) {
            putValue(doc.get(), at, fields.at(i), row.value(i), path);
            // Fields sit one after another at the widths given in the field list.
            at += list[i].px_flen;
        }
        if (PX_put_record(doc.get(), record.data()) < 0)
            pxlibFailure(QStringLiteral("pxlib cannot write a record"));
    }
    // Closing can still fail while the last data is flushed, which would leave a short file.
    if (!doc.closeFile())
        fail(path, QStringLiteral("the file cannot be written to the end"));
}

} // namespace

void writeParadoxTable(const QString& path, const ParadoxFields& fields,
                       const QVector<ParadoxRow>& rows, const QString& password) {
    checkFields(fields, path);
    const QByteArray passwordBytes = platform::windows1252::encode(password);
    // The length is counted in the encoded bytes that are handed to pxlib.
    if (passwordBytes.size() > MaxPasswordBytes)
        fail(path,
             QStringLiteral("the password is longer than %1 characters").arg(MaxPasswordBytes));

    // Writing beside the target keeps the old table whole until the new one is complete.
    const QString partPath = path + QStringLiteral(".part");
    try {
        writeInto(partPath, path, fields, rows, passwordBytes);
    } catch (...) {
        QFile::remove(partPath);
        throw;
    }
    // On POSIX, rename replaces an existing target in one step, so readers see either the old
    // table or the new one.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) !=
        0) {
        QFile::remove(partPath);
        fail(path, QStringLiteral("the new file cannot take the place of the old one"));
    }
}

} // namespace hb::settings
