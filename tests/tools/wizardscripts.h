#pragma once

#include <QByteArray>
#include <QStringList>

// The two scripts the connection wizard hands to osql, line by line as it writes them.
namespace wizardscripts {

QStringList attachScript();
QStringList loginScript();
// Lines ending with CR LF, as the wizard writes c:\temp.sql.
QByteArray fileBytes(const QStringList& lines);

} // namespace wizardscripts
