#include "platform/text/LocaleName.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace text {

QString englishLocaleName(const QString& code)
{
    QString tag = code;
    tag.replace(u'_', u'-');
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0')
        return code;

    // ICU words an unknown language as its own subtag ("xx (YY)"): that is no name.
    icu::UnicodeString language;
    locale.getDisplayLanguage(icu::Locale::getEnglish(), language);
    if (language == icu::UnicodeString::fromUTF8(locale.getLanguage()))
        return code;

    icu::UnicodeString name;
    locale.getDisplayName(icu::Locale::getEnglish(), name);
    return QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
}

} // namespace text
