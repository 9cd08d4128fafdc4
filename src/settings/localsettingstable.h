#pragma once

#include "data/dataset.h"
#include "settings/paradox/paradoxtypes.h"

namespace hb::settings {

class ParadoxFile;

// The machine's local settings, a password-protected Paradox table addressed by its full
// Windows path. Read-only; only the first row of the file counts. The file must have the six
// fields below with their types (text widths may differ). A protected file opens with a
// password of the session; when none fits, the session's password prompt is asked until it
// gives one that does (which joins the session) or is cancelled (the open fails).
class LocalSettingsTable : public data::DataSet {
    Q_OBJECT
public:
    explicit LocalSettingsTable(QObject* parent = nullptr);
    ~LocalSettingsTable() override;

    // The name it already has changes nothing; another one while open is refused.
    void setTableName(const QString& windowsPath);
    QString tableName() const { return m_tableName; }

    data::Field* LocalSettingsTableSQLUser = nullptr;
    data::Field* LocalSettingsTableSQLPassword = nullptr;
    data::Field* LocalSettingsTableLanguage = nullptr;
    data::Field* LocalSettingsTableStatupCategory = nullptr;
    data::Field* LocalSettingsTableDefaultWebPage = nullptr;
    data::Field* LocalSettingsTableDefaultFileFolder = nullptr;

protected:
    void openCursor() override;
    void closeCursor() override;
    int rowCount() const override;
    QVector<QVariant> readRow(int row) const override;

private:
    QString passwordFor(const ParadoxFile& file) const;
    QVector<int> fileColumns(const ParadoxFile& file) const;

    QString m_tableName;
    std::optional<QVector<QVariant>> m_firstRow;
};

} // namespace hb::settings
