#pragma once

#include "lang/languageresource.h"

class QWidget;

namespace hb::lang {

// The captions of a window in another language (the component smlFormLangRes1): switched on,
// it applies the window's font, its own caption and then the caption and list lines of every
// component the window owns, in the order the window defines them, from its file ("English.lang"
// until a language names another). Entries the file lacks are added with the current text
// between "<" and ">". Components are found by their names, so every component is covered
// without a list to keep.
class FormLanguageResource : public LanguageResource {
    Q_OBJECT
public:
    // The Windows character set a window's font has unless told otherwise (DEFAULT_CHARSET).
    static constexpr int DefaultCharset = 1;
    // The window property that keeps its font's character set. Qt finds glyphs by Unicode, so
    // the character set changes no drawing; it is kept so that it can be read back and written.
    static constexpr const char* CharsetProperty = "fontCharset";

    explicit FormLanguageResource(QWidget* window);

protected:
    void apply(LanguageFile& file) override;

private:
    void applyFont(LanguageFile& file);

    QWidget* m_window;
};

} // namespace hb::lang
