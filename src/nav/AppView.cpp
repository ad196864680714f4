#include "nav/AppView.h"

#include <QCoreApplication>

namespace appview {

QString rawValue(AppView view)
{
    switch (view) {
    case AppView::overview: return QStringLiteral("overview");
    case AppView::markets: return QStringLiteral("markets");
    case AppView::research: return QStringLiteral("research");
    case AppView::releases: return QStringLiteral("releases");
    case AppView::previews: return QStringLiteral("previews");
    case AppView::performance: return QStringLiteral("performance");
    }
    return {};
}

std::optional<AppView> fromRaw(const QString& raw)
{
    for (AppView view : kAll) {
        if (rawValue(view) == raw)
            return view;
    }
    return std::nullopt;
}

QString title(AppView view)
{
    switch (view) {
    case AppView::overview: return QCoreApplication::translate("AppView", "Overview");
    case AppView::markets: return QCoreApplication::translate("AppView", "Markets");
    case AppView::research: return QCoreApplication::translate("AppView", "Research");
    case AppView::releases: return QCoreApplication::translate("AppView", "Releases");
    case AppView::previews: return QCoreApplication::translate("AppView", "Previews");
    case AppView::performance: return QCoreApplication::translate("AppView", "Revenue");
    }
    return {};
}

int shortcutDigit(AppView view)
{
    return int(view) + 1;
}

QString symbol(AppView view)
{
    switch (view) {
    case AppView::overview: return QStringLiteral("house");
    case AppView::markets: return QStringLiteral("globe");
    case AppView::research: return QStringLiteral("key");
    case AppView::releases: return QStringLiteral("shippingbox");
    case AppView::previews: return QStringLiteral("photo.on.rectangle.angled");
    case AppView::performance: return QStringLiteral("chart.line.uptrend.xyaxis");
    }
    return {};
}

QString description(AppView view)
{
    switch (view) {
    case AppView::overview:
        return QCoreApplication::translate("AppView", "What to do next — prioritized actions and at-a-glance signals");
    case AppView::markets:
        return QCoreApplication::translate("AppView",
                                           "Per-locale listing editor — title, keywords, description, push to store");
    case AppView::research:
        return QCoreApplication::translate("AppView",
                                           "Keyword tracking — ranks, opportunities, and AI-driven discovery");
    case AppView::releases:
        return QCoreApplication::translate("AppView", "Versions & release notes — readiness checklist per locale");
    case AppView::previews:
        return QCoreApplication::translate("AppView",
                                           "App Store screenshots — import, lay out, and export to device sizes");
    case AppView::performance:
        return QCoreApplication::translate("AppView", "Revenue & installs — daily proceeds with push annotations");
    }
    return {};
}

} // namespace appview
