#include "platform/text/LocaleNames.h"

#include <QHash>
#include <QReadWriteLock>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace localenames {

namespace {

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString lookUp(const QString& code)
{
    QString tag = code;
    tag.replace(u'_', u'-');
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    const QString language = QString::fromLatin1(locale.getLanguage());
    if (U_FAILURE(status) || locale.isBogus() || language.isEmpty())
        return code;
    icu::UnicodeString spoken;
    locale.getDisplayLanguage(icu::Locale::getEnglish(), spoken);
    // ICU names a language it does not know by its code; such a name says nothing the code does not.
    if (fromIcu(spoken).compare(language, Qt::CaseInsensitive) == 0)
        return code;
    icu::UnicodeString name;
    locale.getDisplayName(icu::Locale::getEnglish(), name);
    return name.isEmpty() ? code : fromIcu(name);
}

} // namespace

QString englishName(const QString& code)
{
    // Sorting a list of locales asks for each name many times; ICU's look-up is the costly part.
    static QReadWriteLock lock;
    static QHash<QString, QString> cache;
    {
        const QReadLocker reading(&lock);
        const auto found = cache.constFind(code);
        if (found != cache.constEnd())
            return *found;
    }
    const QString name = lookUp(code);
    const QWriteLocker writing(&lock);
    cache.insert(code, name);
    return name;
}

} // namespace localenames
