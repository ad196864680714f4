#pragma once

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QStringList>

#include <memory>

// Apps with locales for the listing editor's tests: every locale starts clean, with a title and a description
// so that it misses no required text.
namespace editortest {

inline AppRecord* addApp(ModelContext& ctx, const QString& primary, Storefront store = Storefront::appStore,
                         const QString& ascId = QStringLiteral("app-1"))
{
    return ctx.insert(std::make_unique<AppRecord>(ascId, ascId + QStringLiteral(".bundle"), QStringLiteral("App"),
                                                  primary, std::nullopt, std::nullopt, store, std::nullopt,
                                                  QDateTime::currentDateTimeUtc()));
}

inline Localization* addLocale(ModelContext& ctx, AppRecord* app, const QString& code)
{
    auto* loc = ctx.insert(std::make_unique<Localization>(code, QStringLiteral("Title"), QString(), QString(),
                                                          QStringLiteral("Description"), QString(), QString(),
                                                          std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
    loc->setShortDescription(QStringLiteral("Short"));
    loc->setFullDescription(QStringLiteral("Full"));
    loc->markSynced();
    loc->setApp(app);
    return loc;
}

inline QList<Localization*> addLocales(ModelContext& ctx, AppRecord* app, const QStringList& codes)
{
    QList<Localization*> added;
    for (const QString& code : codes)
        added.append(addLocale(ctx, app, code));
    return added;
}

// An app with these locales (clean, as addLocale makes them), saved.
inline AppRecord* addSavedApp(ModelContext& ctx, const QString& primary, const QStringList& codes,
                              Storefront store = Storefront::appStore)
{
    AppRecord* app = addApp(ctx, primary, store);
    addLocales(ctx, app, codes);
    ctx.save();
    return app;
}

inline QStringList codesOf(const QList<Localization*>& locales)
{
    QStringList codes;
    for (const Localization* loc : locales)
        codes << loc->locale();
    return codes;
}

// A temporary store whose context announces a turn's changes when the test ends the turn.
class EditorTest : public testsupport::StoreTest {
protected:
    static void endTurn() { QCoreApplication::processEvents(); }
};

// An App Store app whose primary locale is en-US, with a clean en-US and de-DE, announced before each test.
class TwoLocalesTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        app = addApp(ctx(), QStringLiteral("en-US"));
        en = addLocale(ctx(), app, QStringLiteral("en-US"));
        de = addLocale(ctx(), app, QStringLiteral("de-DE"));
        endTurn();
    }

public:  // tables of cases arrange them through the fixture
    AppRecord* app = nullptr;
    Localization* en = nullptr;
    Localization* de = nullptr;
};

} // namespace editortest
