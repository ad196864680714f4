/*
 * flagEmoji() reduces a locale code to a region and regionFlag() turns that into symbols. A code
 * without a known region travels on as an empty string, whose length fails the two-character test
 * and so yields the white flag; callers therefore get text for every input.
 */
#include "platform/text/LocaleFlag.h"

#include <QStringList>

#include <array>
#include <utility>

namespace localeflag {

namespace {

constexpr std::array<std::pair<char16_t const*, char16_t const*>, 10> kBareLanguages{{
    {u"en", u"US"}, {u"ko", u"KR"}, {u"ja", u"JP"}, {u"zh", u"CN"}, {u"uk", u"UA"},
    {u"cs", u"CZ"}, {u"da", u"DK"}, {u"sv", u"SE"}, {u"el", u"GR"}, {u"vi", u"VN"},
}};

// Regional indicator A (U+1F1E6) less "A".
constexpr char32_t kIndicatorOffset = 0x1F1A5;

QString regionOf(const QString& code)
{
    QString normalised = code;
    normalised.replace(u'_', u'-');
    const QStringList parts = normalised.split(u'-', Qt::SkipEmptyParts);
    if (parts.size() >= 2)
        return parts.at(1).toUpper();
    const QString language = parts.isEmpty() ? QString() : parts.first().toLower();
    for (const auto& [bare, region] : kBareLanguages) {
        if (language == QStringView(bare))
            return QString::fromUtf16(region);
    }
    return {};
}

} // namespace

QString whiteFlag()
{
    return QString::fromUtf16(u"\U0001F3F3\uFE0F");
}

QString flagEmoji(const QString& code)
{
    return regionFlag(regionOf(code));
}

QString regionFlag(const QString& region)
{
    // Capitals are needed because the offset is measured from "A". Counting code points rather
    // than UTF-16 units makes a surrogate pair one character.
    const QList<uint> scalars = region.toUpper().toUcs4();
    if (scalars.size() != 2)
        return whiteFlag();
    QString flag;
    for (const uint scalar : scalars) {
        // For "DE", 0x44 + 0x1F1A5 gives U+1F1E9 and 0x45 + 0x1F1A5 gives U+1F1EA.
        const char32_t shifted = char32_t(scalar) + kIndicatorOffset;
        if (shifted > 0x10FFFF)
            return whiteFlag();
        flag.append(QString::fromUcs4(&shifted, 1));
    }
    return flag;
}

} // namespace localeflag
