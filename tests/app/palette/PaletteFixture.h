#pragma once

#include "app/AppFixture.h"
#include "app/palette/PaletteItem.h"
#include "model/records/Keyword.h"
#include "support/PromptFixture.h"
#include "support/ShownText.h"
#include "support/StoreFixture.h"

#include <QStringList>

namespace palettetest {

// A tracked keyword of `app` in the us storefront, without metrics or scans.
inline Keyword* addKeyword(ModelContext& ctx, AppRecord* app, const QString& term, const QString& notes = {},
                           const QStringList& tags = {}, bool favorite = false)
{
    return testsupport::PromptFixture::addKeyword(ctx, app, term, QStringLiteral("us"), favorite, std::nullopt,
                                                  std::nullopt, {}, notes, tags);
}

using apptest::withoutIsolates;
inline QString plain(const QString& shown)
{
    return withoutIsolates(shown);
}

// The titles of the rows, in order, read plain.
inline QStringList titles(const PaletteResults& results)
{
    QStringList list;
    for (const PaletteItem& item : results.items)
        list.append(plain(item.title));
    return list;
}

} // namespace palettetest
