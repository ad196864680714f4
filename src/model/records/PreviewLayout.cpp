#include "model/records/PreviewLayout.h"

namespace {

constexpr const char* kLayoutRaw[] = {"headlineTop", "headlineBottom", "overlayCenter"};
constexpr const char* kLayoutNames[] = {"Headline above", "Headline below", "Centered"};

} // namespace

namespace previewlayout {

QList<PreviewLayout> allCases()
{
    return {PreviewLayout::headlineTop, PreviewLayout::headlineBottom, PreviewLayout::overlayCenter};
}

QString rawValue(PreviewLayout layout)
{
    return QString::fromLatin1(kLayoutRaw[int(layout)]);
}

QString displayName(PreviewLayout layout)
{
    return QString::fromLatin1(kLayoutNames[int(layout)]);
}

std::optional<PreviewLayout> fromRaw(const QString& raw)
{
    for (PreviewLayout l : allCases()) {
        if (rawValue(l) == raw)
            return l;
    }
    return std::nullopt;
}

PreviewLayout ofStored(const QString& layoutRaw)
{
    return fromRaw(layoutRaw).value_or(PreviewLayout::headlineTop);
}

} // namespace previewlayout
