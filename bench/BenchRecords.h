#pragma once

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <QDateTime>
#include <QString>

#include <memory>

// An app added to a benchmark's store now, with no package name and no version.
inline AppRecord* addBenchApp(ModelContext& ctx, const QString& id, const QString& bundleId, const QString& name,
                              const QString& primary, Storefront store = Storefront::appStore)
{
    return ctx.insert(std::make_unique<AppRecord>(id, bundleId, name, primary, std::nullopt, std::nullopt, store,
                                                  std::nullopt, QDateTime::currentDateTimeUtc()));
}

// The six App Store texts of a locale, in store order.
struct BenchTexts {
    QString title;
    QString subtitle;
    QString keywords;
    QString description;
    QString promo;
    QString whatsNew;
};

// A locale of `app` with those texts, added now.
inline Localization* addBenchLocale(ModelContext& ctx, AppRecord* app, const QString& code, const BenchTexts& t)
{
    auto* loc = ctx.insert(std::make_unique<Localization>(code, t.title, t.subtitle, t.keywords, t.description,
                                                          t.promo, t.whatsNew, std::nullopt, std::nullopt,
                                                          QDateTime::currentDateTimeUtc()));
    loc->setApp(app);
    return loc;
}
