/*
 * Builds the on-disk names of a language's files and points the forms resource and then the
 * message table at them.
 */
#include "lang/languagestep.h"

#include "lang/formlanguageresource.h"
#include "lang/messagetable.h"

namespace hb::lang {

QString languageFileName(const QString& prefix, const QString& language) {
    QString name = prefix;
    for (const QChar ch : language) {
        // Each escaped character becomes "%" and two uppercase hexadecimal digits, so the language
        // "a/b" gives prefix + "a%2Fb".
        if (ch == QLatin1Char('/') || ch == QLatin1Char('%') || ch.isNull())
            name += QStringLiteral("%%1").arg(ch.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            name += ch;
    }
    return name;
}

void loadLanguage(FormLanguageResource& forms, MessageTable& messages, const QString& language) {
    forms.setFileName(languageFileName(QStringLiteral("Hollenby.Forms."), language));
    forms.activate();
    messages.setFileName(languageFileName(QStringLiteral("Hollenby.Constants."), language));
    messages.activate();
}

} // namespace hb::lang
