#pragma once

#include <QString>

namespace hb::lang {

class FormLanguageResource;
class MessageTable;

// The name a language file has on disk: `prefix` followed by the language name, with the
// characters a file name cannot carry written as "%" and two hexadecimal digits ("/" as %2F,
// NUL as %00), and "%" itself as %25 so that no two names meet.
QString languageFileName(const QString& prefix, const QString& language);

// The language step of the main window's show step, for any language but "English": the
// forms file "Hollenby.Forms.<language>", then the constants file
// "Hollenby.Constants.<language>", from the program's folder. Throws hb::Error when a file
// cannot be read or completed; the constants file is then left alone.
void loadLanguage(FormLanguageResource& forms, MessageTable& messages, const QString& language);

} // namespace hb::lang
