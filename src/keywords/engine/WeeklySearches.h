#pragma once

#include <QString>

#include <optional>

namespace keywords {

// A popularity estimate (0–100) as an approximate weekly search volume: "~700/wk", "~2.2k/wk", "~10k/wk",
// "~1.3M/wk"; "—" without a popularity above 0. Popularity 5 reads as 7 searches a week and every further 18
// points as ten times more; values above 100 count as 100. A rough curve, not a measurement.
QString weeklySearchesLabel(std::optional<double> popularity);
// The text for a whole estimate of weekly searches, by its size band.
QString weeklySearchesText(qint64 searches);

} // namespace keywords
