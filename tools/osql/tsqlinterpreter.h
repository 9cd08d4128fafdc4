#pragma once

#include <QString>

namespace hb::osql {

class TsqlSession;

// Reads the whole batch first, so that a syntax error runs none of it, as on a
// server; then runs it statement by statement. Throws TsqlError for the first
// failure.
void interpretBatch(TsqlSession& session, const QString& batch);

} // namespace hb::osql
