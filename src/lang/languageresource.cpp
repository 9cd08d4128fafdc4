/*
 * Holds a translation component's file name and rules. On activate, it opens the language file,
 * lets the subclass apply it and saves any completions.
 */
#include "lang/languageresource.h"

#include "platform/machine.h"

#include <QDir>

namespace hb::lang {

LanguageResource::LanguageResource(const QString& name, const QString& fileName,
                                   CompletionRules rules, QObject* parent)
    : QObject(parent), m_fileName(fileName), m_rules(rules) {
    setObjectName(name);
}

QString LanguageResource::filePath() const {
    return QDir(platform::programFolder()).filePath(m_fileName);
}

QString LanguageResource::section() const {
    const QObject* window = this;
    // Climbs to the topmost ancestor, so the section is named after that object's class even when
    // the component sits deeper.
    while (window->parent())
        window = window->parent();
    return QString::fromLatin1(window->metaObject()->className()).section(QStringLiteral("::"), -1);
}

void LanguageResource::activate() {
    if (m_active)
        return;
    // Set before applying, so after a failure a second activate does nothing.
    m_active = true;
    LanguageFile file(filePath(), section(), m_rules);
    apply(file);
    file.save();
}

} // namespace hb::lang
