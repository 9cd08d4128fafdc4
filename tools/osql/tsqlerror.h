#pragma once

#include <QString>

namespace hb::osql {

// A message of the server in the manner a T-SQL server reports it: a number, a
// severity level (0-10 informational, 11 and above errors, 15 a syntax error),
// a state and the batch line.
struct ServerMessage {
    int number = 0;
    int level = 0;
    int state = 1;
    int line = 0;
    QString text;

    bool isError() const { return level > 10; }
};

// Ends the running batch with `message`.
class TsqlError {
public:
    TsqlError(int number, int level, int state, int line, QString text)
        : m_message{number, level, state, line, std::move(text)} {}
    const ServerMessage& message() const { return m_message; }

private:
    ServerMessage m_message;
};

} // namespace hb::osql
