/*
 * Wraps one pxlib document: the error callback gets the object as its context and keeps pxlib's
 * non-warning messages in m_error for lastError. Both the destructor and closeFile close the pxlib
 * document before its FILE, so pxlib's pending writes reach the file before fclose.
 */
#include "settings/paradox/pxlibdocument.h"

#include "platform/errors.h"
#include "platform/windows1252.h"

#include <utility>

namespace hb::settings {

PxlibDocument::PxlibDocument() {
    m_doc = PX_new3(&PxlibDocument::collectError, nullptr, nullptr, nullptr, this);
    if (!m_doc)
        throw DatabaseError(QStringLiteral("Not enough memory to open a Paradox table."));
}

PxlibDocument::~PxlibDocument() {
    PX_close(m_doc);
    PX_delete(m_doc);
    if (m_file)
        std::fclose(m_file);
}

bool PxlibDocument::closeFile() {
    PX_close(m_doc);
    FILE* file = std::exchange(m_file, nullptr);
    // False also when no file was set; m_file is cleared first, so the destructor never closes it
    // a second time.
    return file && std::fclose(file) == 0;
}

QString PxlibDocument::lastError(const QString& fallback) const {
    return m_error.empty() ? fallback : QString::fromStdString(m_error);
}

void PxlibDocument::collectError(pxdoc_t*, int level, const char* message, void* self) {
    // Warnings are dropped; each later error replaces the earlier one, so only the last is kept.
    if (level != PX_Warning && self && message)
        static_cast<PxlibDocument*>(self)->m_error = message;
}

quint32 paradoxPasswordKey(const QString& password) {
    const QByteArray bytes = platform::windows1252::encode(password);
    if (bytes.size() > MaxPasswordBytes)
        return 0;
    return static_cast<quint32>(px_passwd_checksum(bytes.constData()));
}

} // namespace hb::settings
