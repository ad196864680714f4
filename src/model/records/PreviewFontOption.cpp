#include "model/records/PreviewFontOption.h"

#include <QFontDatabase>

namespace {

struct Option {
    const char* raw;
    const char* name;
};

const Option kOptions[] = {
    {"", "SF Pro (default)"},
    {"__rounded__", "SF Pro Rounded"},
    {"__serif__", "New York (serif)"},
    {"HelveticaNeue", "Helvetica Neue"},
    {"AvenirNext-Heavy", "Avenir Next"},
    {"Futura-Bold", "Futura"},
    {"Georgia-Bold", "Georgia"},
    {"NewYork-Heavy", "New York Heavy"},
    {"Menlo-Bold", "Menlo (mono)"},
};

} // namespace

namespace previewfontoption {

QList<PreviewFontOption> allCases()
{
    QList<PreviewFontOption> all;
    for (int i = 0; i <= int(PreviewFontOption::menlo); ++i)
        all.append(static_cast<PreviewFontOption>(i));
    return all;
}

QString rawValue(PreviewFontOption option)
{
    return QString::fromLatin1(kOptions[int(option)].raw);
}

QString displayName(PreviewFontOption option)
{
    return QString::fromLatin1(kOptions[int(option)].name);
}

std::optional<PreviewFontOption> fromRaw(const QString& raw)
{
    for (PreviewFontOption o : allCases()) {
        if (rawValue(o) == raw)
            return o;
    }
    return std::nullopt;
}

PreviewFontOption ofStored(const QString& fontName)
{
    return fromRaw(fontName).value_or(PreviewFontOption::system);
}

QFont font(PreviewFontOption option, qreal pointSize, QFont::Weight weight)
{
    QFont font;
    switch (option) {
    case PreviewFontOption::system:
    case PreviewFontOption::rounded:
        // The desktop has no rounded design of its font; the plain design stands in for it.
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setWeight(weight);
        break;
    case PreviewFontOption::serif:
        font.setFamily(QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
        font.setWeight(weight);
        break;
    default:
        font.setFamily(rawValue(option));
        break;
    }
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace previewfontoption
