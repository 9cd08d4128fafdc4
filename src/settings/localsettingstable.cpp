/*
 * Presents the machine's local settings file as a read-only dataset with at most one row. A column
 * list, built once from localSettingsFields(), gives both the dataset's field definitions and the
 * Paradox type each column must have in the file. openCursor() reads the whole table through
 * ParadoxFile, finds a password that opens it, maps each column to the file's field of that name
 * and keeps only the first record, put into column order. closeCursor() drops that row.
 */
#include "settings/localsettingstable.h"

#include "data/session.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "settings/localsettings.h"
#include "settings/paradox/paradoxfile.h"

#include <QFileInfo>

namespace hb::settings {

namespace {

// Pairs the definition the dataset shows with the type the file's field must have; fileColumns()
// refuses any file whose field type differs.
struct Column {
    data::FieldDef def;
    ParadoxType fileType;
};

// The dataset's fields follow the installed file: its texts as Text of the same width, its
// short integer as SmallInt.
const QVector<Column>& columns() {
    // Built on first use and then shared; its order sets both the order of the dataset's fields
    // and the order of the values in each row.
    static const QVector<Column> list = [] {
        QVector<Column> result;
        for (const ParadoxField& field : localSettingsFields()) {
            const bool text = field.type == ParadoxType::Alpha;
            // Any field that is not Alpha becomes SmallInt with width 0; only texts carry their
            // length over.
            result.append({{field.name, text ? data::FieldType::Text : data::FieldType::SmallInt,
                            text ? field.length : 0},
                           field.type});
        }
        return result;
    }();
    return list;
}

} // namespace

LocalSettingsTable::LocalSettingsTable(QObject* parent)
    : DataSet(QStringLiteral("LocalSettingsTable"), parent) {
    data::FieldDefs defs;
    for (const Column& column : columns())
        defs.append(column.def);
    setFieldDefs(defs);
    setReadOnly(true);
    // The six pointers take the fields by position, so they follow the order of
    // localSettingsFields().
    LocalSettingsTableSQLUser = fields().at(0).get();
    LocalSettingsTableSQLPassword = fields().at(1).get();
    LocalSettingsTableLanguage = fields().at(2).get();
    LocalSettingsTableStatupCategory = fields().at(3).get();
    LocalSettingsTableDefaultWebPage = fields().at(4).get();
    LocalSettingsTableDefaultFileFolder = fields().at(5).get();
}

LocalSettingsTable::~LocalSettingsTable() = default;

void LocalSettingsTable::setTableName(const QString& windowsPath) {
    if (windowsPath == m_tableName)
        return;
    if (active())
        throw DatabaseError(
            QStringLiteral("%1: Cannot change the table of an open table.").arg(objectName()));
    m_tableName = windowsPath;
}

void LocalSettingsTable::openCursor() {
    if (m_tableName.isEmpty())
        throw DatabaseError(QStringLiteral("%1: No table name is set.").arg(objectName()));
    const QString path = platform::nativePath(m_tableName);
    // A registry problem only matters when the file is also missing at the converted path; a file
    // that is there is read even without the registry.
    if (const QString problem = platform::registryProblem();
        !problem.isEmpty() && !QFileInfo::exists(path))
        // Without the registry the path lacks its folder: say what the user can mend.
        throw DatabaseError(
            QStringLiteral("Hollenby cannot find its settings table \"%1\", because %2. The "
                           "registry tells where the program's files are. Ask whoever looks after "
                           "this computer to let you read that file, then start Hollenby again.")
                .arg(m_tableName, problem));
    // Reads and checks the whole file at once: a missing, oversized or damaged file throws here,
    // before any password is sought.
    const ParadoxFile file(path, m_tableName);
    const QString password = passwordFor(file);
    const QVector<int> sources = fileColumns(file);
    const QVector<ParadoxRow> rows = file.readRecords(password);
    // An empty table still opens, with rowCount() giving 0.
    if (rows.isEmpty()) {
        m_firstRow.reset();
        return;
    }
    QVector<QVariant> values;
    // sources[i] is the file's index for column i, so a file that lists the SQL user second gives
    // sources[0] == 1 and still yields the user as the first value.
    for (int source : sources)
        values.append(rows.first().at(source));
    m_firstRow = values;
}

// Tries, in order: no password for an unencrypted file, then each password the session already
// knows, then the session's prompt.
QString LocalSettingsTable::passwordFor(const ParadoxFile& file) const {
    if (!file.isEncrypted())
        return {};
    data::Session& session = data::Session::defaultSession();
    for (const QString& password : session.passwords()) {
        if (file.acceptsPassword(password))
            return password;
    }
    // As with a password dialog, a wrong answer asks again; only cancelling gives up.
    while (session.passwordPrompt) {
        const std::optional<QString> answer = session.passwordPrompt(m_tableName);
        if (!answer)
            break;
        if (file.acceptsPassword(*answer)) {
            // Kept in the session so that later opens try it without asking.
            session.addPassword(*answer);
            return *answer;
        }
    }
    throw DatabaseError(
        QStringLiteral("The table \"%1\" is protected by a password, and no password that opens "
                       "it was given.")
            .arg(m_tableName));
}

// Looks up each column by name, without regard to case, and returns the file's field index for
// each one. A missing field or a different type fails the open. Text widths are not compared.
QVector<int> LocalSettingsTable::fileColumns(const ParadoxFile& file) const {
    QVector<int> sources;
    for (const Column& column : columns()) {
        const int index = file.fieldIndex(column.def.name);
        if (index < 0)
            throw DatabaseError(QStringLiteral("The table \"%1\" has no field '%2'.")
                                    .arg(m_tableName, column.def.name));
        const ParadoxType type = file.fields().at(index).type;
        if (type != column.fileType)
            throw DatabaseError(
                QStringLiteral("The field '%1' of the table \"%2\" is of type %3 instead of %4.")
                    .arg(column.def.name, m_tableName, paradoxTypeName(type),
                         paradoxTypeName(column.fileType)));
        sources.append(index);
    }
    return sources;
}

void LocalSettingsTable::closeCursor() {
    m_firstRow.reset();
}

int LocalSettingsTable::rowCount() const {
    return m_firstRow ? 1 : 0;
}

// Every row number gives the first record; with none read, a row of nulls as wide as the column
// list.
QVector<QVariant> LocalSettingsTable::readRow(int row) const {
    Q_UNUSED(row);
    return m_firstRow.value_or(QVector<QVariant>(int(columns().size())));
}

} // namespace hb::settings
