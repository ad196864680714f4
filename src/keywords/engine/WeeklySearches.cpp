#include "keywords/engine/WeeklySearches.h"

#include <QCoreApplication>

#include <cmath>

namespace keywords {

QString weeklySearchesLabel(std::optional<double> popularity)
{
    // NaN fails the comparison too, so it reads as no popularity.
    if (!popularity || !(*popularity > 0))
        return QStringLiteral("\u2014");
    const double p = std::min(*popularity, 100.0);
    // std::round takes halves away from zero; p > 0 keeps n at 4 or more.
    return weeklySearchesText(qint64(std::round(7.0 * std::pow(10.0, (p - 5.0) / 18.0))));
}

QString weeklySearchesText(qint64 n)
{
    // QString::number formats without a locale: a "." point, no grouping, rounded to the nearest tenth.
    if (n < 1000)
        return QCoreApplication::translate("SearchVolume", "~%1/wk").arg(n);
    if (n < 10'000)
        return QCoreApplication::translate("SearchVolume", "~%1k/wk").arg(QString::number(double(n) / 1000.0, 'f', 1));
    if (n < 1'000'000)
        return QCoreApplication::translate("SearchVolume", "~%1k/wk").arg((n + 500) / 1000);
    return QCoreApplication::translate("SearchVolume", "~%1M/wk").arg(QString::number(double(n) / 1'000'000.0, 'f', 1));
}

} // namespace keywords
