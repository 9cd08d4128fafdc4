#pragma once

#include <QStringList>

// The two scripts with which the connection wizard repairs the local instance, line by line as
// its text boxes hold them at the start. The wizard writes them out as they are; lines may end
// with blanks and begin with tabs, and empty lines count.
namespace hb::settings {

// Attaches "Document" from the first of thirteen program-files folders that holds its files,
// creates the login "quorlen" without a password, sets the database's options, makes the login
// a member of every server role and grants it access to the database. 182 lines.
QStringList attachScript();

// Creates the login, grants it access to the current database and makes it a member of the
// nine database roles. 48 lines.
QStringList loginScript();

} // namespace hb::settings
