#pragma once

#include "lang/languagefile.h"

#include <QObject>
#include <QString>

namespace hb::lang {

// A translation component of a window: it starts switched off, reading and writing nothing;
// switched on, it applies its language file at once. Its file name is taken relative to the
// program's folder, and its entries live in the section named after the window's class.
class LanguageResource : public QObject {
    Q_OBJECT
public:
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // The file name joined to the program's folder.
    QString filePath() const;

    bool active() const { return m_active; }
    // Switches the component on and applies its file; a component is switched on at most
    // once. Throws hb::Error when the file cannot be read or completed; what was applied
    // before stays applied.
    void activate();

    CompletionRules completionRules() const { return m_rules; }
    void setCompletionRules(CompletionRules rules) { m_rules = rules; }

    // The window's class name without its namespace: "TREMainForm".
    QString section() const;

protected:
    LanguageResource(const QString& name, const QString& fileName, CompletionRules rules,
                     QObject* parent);
    virtual void apply(LanguageFile& file) = 0;

private:
    QString m_fileName;
    CompletionRules m_rules;
    bool m_active = false;
};

} // namespace hb::lang
