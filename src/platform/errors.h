#pragma once

#include <QString>
#include <stdexcept>

namespace hb {

// A failure the user is told about: the text is shown as it stands in the error box.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// A failure of the database engine or the data-access layer, with the engine's message.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// Ends an operation silently, as when the user declines a confirmation.
class Abort {};

} // namespace hb
