#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>

// pxlib's header has no C++ guard of its own.
extern "C" {
#include <paradox.h>

// pxlib exports these but leaves them out of its header.
long px_passwd_checksum(const char* password);
void px_decrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long key,
                         unsigned long blockSize, unsigned long blockNumber);
}

namespace hb::settings {

// One pxlib document that collects pxlib's error messages instead of printing them, and closes
// the document and its file when it goes.
class PxlibDocument {
public:
    PxlibDocument();
    ~PxlibDocument();
    PxlibDocument(const PxlibDocument&) = delete;
    PxlibDocument& operator=(const PxlibDocument&) = delete;

    pxdoc_t* get() const { return m_doc; }
    // The file the document reads or writes; closed after the document.
    void setFile(FILE* file) { m_file = file; }
    // Writes what pxlib still holds and closes the file; false when that fails.
    bool closeFile();
    // pxlib's last error, or `fallback` when it gave none.
    QString lastError(const QString& fallback) const;

private:
    static void collectError(pxdoc_t*, int level, const char* message, void* self);

    pxdoc_t* m_doc = nullptr;
    FILE* m_file = nullptr;
    std::string m_error;
};

// Paradox keeps a 32-bit checksum of the password in the header; it is also the key the blocks
// are encrypted with. Passwords are Windows-1252 text; one longer than 255 bytes has no key.
constexpr int MaxPasswordBytes = 255;
quint32 paradoxPasswordKey(const QString& password);

} // namespace hb::settings
