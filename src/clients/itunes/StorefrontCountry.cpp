#include "clients/itunes/StorefrontCountry.h"

#include "platform/text/Text.h"

#include <QHash>
#include <QStringList>

namespace keywords {

using namespace Qt::StringLiterals;

namespace {

bool isScriptSubtag(const QString& subtag)
{
    return subtag == u"hans" || subtag == u"hant" || subtag == u"latn" || subtag == u"cyrl" || subtag == u"arab";
}

QString usualCountry(const QString& language)
{
    static const QHash<QString, QString> countries{
        {u"en"_s, u"us"_s}, {u"es"_s, u"es"_s}, {u"fr"_s, u"fr"_s}, {u"de"_s, u"de"_s},
        {u"pt"_s, u"br"_s}, {u"ja"_s, u"jp"_s}, {u"ko"_s, u"kr"_s}, {u"zh"_s, u"cn"_s},
        {u"ca"_s, u"es"_s}, {u"cs"_s, u"cz"_s}, {u"da"_s, u"dk"_s}, {u"el"_s, u"gr"_s},
        {u"fi"_s, u"fi"_s}, {u"he"_s, u"il"_s}, {u"hi"_s, u"in"_s}, {u"hr"_s, u"hr"_s},
        {u"hu"_s, u"hu"_s}, {u"id"_s, u"id"_s}, {u"it"_s, u"it"_s}, {u"ms"_s, u"my"_s},
        {u"nl"_s, u"nl"_s}, {u"no"_s, u"no"_s}, {u"pl"_s, u"pl"_s}, {u"ro"_s, u"ro"_s},
        {u"ru"_s, u"ru"_s}, {u"sk"_s, u"sk"_s}, {u"sv"_s, u"se"_s}, {u"th"_s, u"th"_s},
        {u"tr"_s, u"tr"_s}, {u"uk"_s, u"ua"_s}, {u"vi"_s, u"vn"_s}, {u"ar"_s, u"sa"_s},
    };
    return countries.value(language, u"us"_s);
}

} // namespace

QString countryForLocale(const QString& locale)
{
    QString code = locale;
    code.replace(u'_', u'-');
    const QStringList subtags = code.split(u'-', Qt::SkipEmptyParts);
    const QString language = subtags.isEmpty() ? QString() : subtags.front().toLower();
    if (subtags.size() < 2)
        return usualCountry(language);

    const QString second = subtags.at(1).toLower();
    // The stores name Chinese by script alone; the two scripts stand for their main storefronts.
    if (subtags.size() == 2 && language == u"zh") {
        if (second == u"hans")
            return u"cn"_s;
        if (second == u"hant")
            return u"tw"_s;
    }
    // Only the second subtag is ever a region; a script there says nothing about the country, and a third
    // subtag is not looked at.
    return isScriptSubtag(second) || storefrontCode(second).isEmpty() ? usualCountry(language) : second;
}

QString storefrontCode(const QString& code)
{
    return text::emptyIfBlank(text::trimSpaces(code).toLower());
}

} // namespace keywords
