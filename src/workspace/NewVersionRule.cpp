#include "workspace/NewVersionRule.h"

#include "model/records/AppRecord.h"
#include "platform/text/Text.h"

#include <QList>

#include <limits>

namespace newversion {

namespace {

// A base-10 whole number with an optional sign and nothing else (no spaces); none when it is not one or does
// not fit 64 bits.
std::optional<qint64> parseWhole(QStringView piece)
{
    bool negative = false;
    if (piece.startsWith(u'+') || piece.startsWith(u'-')) {
        negative = piece.front() == u'-';
        piece = piece.mid(1);
    }
    if (piece.isEmpty())
        return std::nullopt;
    // Accumulated towards the negative side, which holds one value more than the positive side.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

} // namespace

EditedVersion editedVersionOf(const AppRecord& app)
{
    return EditedVersion{app.editablePlatform(), app.editableVersionString()};
}

QString platformName(const std::optional<QString>& platformCode)
{
    if (platformCode == QStringLiteral("MAC_OS"))
        return QStringLiteral("macOS");
    if (platformCode == QStringLiteral("TV_OS"))
        return QStringLiteral("tvOS");
    if (platformCode == QStringLiteral("VISION_OS"))
        return QStringLiteral("visionOS");
    return QStringLiteral("iOS");
}

QString suggestedNextVersion(const QString& after)
{
    QList<qint64> numbers;
    for (const QStringView piece : QStringView(after).split(u'.', Qt::SkipEmptyParts))
        numbers.append(parseWhole(piece).value_or(0));
    if (numbers.isEmpty())
        return after;
    // Nothing follows the largest number; offering the same version again is better than a wrapped one.
    if (numbers.last() == std::numeric_limits<qint64>::max())
        return after;
    ++numbers.last();
    QStringList written;
    for (const qint64 number : numbers)
        written.append(QString::number(number));
    return written.join(u'.');
}

QString prefill(const std::optional<QString>& editedVersionString)
{
    return suggestedNextVersion(editedVersionString.value_or(QStringLiteral("1.0")));
}

bool canCreate(const QString& typed)
{
    return !text::isBlank(typed);
}

} // namespace newversion
