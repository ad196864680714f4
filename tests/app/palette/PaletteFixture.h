#pragma once

#include "app/AppFixture.h"
#include "app/palette/PaletteItem.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "support/StoreFixture.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace palettetest {

// A tracked keyword of `app`; with both values it has metrics (and so a target class).
inline Keyword* addKeyword(ModelContext& ctx, AppRecord* app, const QString& term, const QString& notes = {},
                           const QStringList& tags = {}, bool favorite = false,
                           std::optional<double> popularity = std::nullopt,
                           std::optional<double> difficulty = std::nullopt)
{
    auto* keyword = ctx.insert(std::make_unique<Keyword>(term, QStringLiteral("us"), tags, notes, favorite));
    keyword->setApp(app);
    if (popularity && difficulty) {
        auto* metrics = ctx.insert(std::make_unique<KeywordMetrics>(popularity, difficulty, QStringLiteral("test"),
                                                                    QDateTime::currentDateTimeUtc()));
        keyword->setMetrics(metrics);
    }
    return keyword;
}

// The titles of the rows, in order.
inline QStringList titles(const PaletteResults& results)
{
    QStringList list;
    for (const PaletteItem& item : results.items)
        list.append(item.title);
    return list;
}

} // namespace palettetest
