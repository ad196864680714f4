// Each window's start marks as not confirmed what the last run of the program had out when it ended. A change this
// run has out now is no such thing, whichever window sent it and whatever it is: a push, a creation at either store, a
// removal, a new version. Only a program started afresh finds them cut off.
#include "model/Query.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"
#include "sync/PushCheck.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <memory>

#include <gtest/gtest.h>

namespace {

using pushcheck::Change;

enum class Out { push, creation, removal, version };

class RecoverCutOffTest : public testsupport::StoreTest {
protected:
    AppRecord* addApp(Storefront store)
    {
        auto* app = ctx().insert(std::make_unique<AppRecord>(
            QStringLiteral("6400000001"), QStringLiteral("com.example.tides"), QStringLiteral("Tides"),
            QStringLiteral("en-US"), std::nullopt, std::nullopt, store, std::nullopt, QDateTime::currentDateTimeUtc()));
        auto* loc = ctx().insert(std::make_unique<Localization>(
            QStringLiteral("de-DE"), QStringLiteral("Gezeiten"), QString(), QString(), QString(), QString(), QString(),
            std::nullopt, QStringLiteral("info-de-DE"), QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        loc->setTitle(QStringLiteral("Gezeiten Pro"));
        return app;
    }

    // Notes the change as going out now, as the service that sends it does, and saves that.
    static void send(AppRecord& app, Out out)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Localization& loc = *app.localization(QStringLiteral("de-DE"));
        std::array<QString, kListingFieldCount> texts;
        texts[size_t(ListingField::title)] = loc.title();
        switch (out) {
        case Out::push: pushcheck::noteSending(loc, {ListingField::title}, texts, now); break;
        case Out::creation:
            pushcheck::noteSending(loc, {ListingField::title}, texts, now, Change::creation);
            break;
        case Out::removal: pushcheck::noteRemoving(loc, StoreResource::ascAppInfoLocalization, now); break;
        case Out::version: pushcheck::noteCreatingVersion(app, QStringLiteral("2.1"), now); break;
        }
    }

    AppRecord* app() { return ctx().fetchFirst<AppRecord>(field("ascId") == QStringLiteral("6400000001")); }

    // What the store and the log say of the change: "out" while it waits for its answer, "not confirmed" once marked.
    QString told()
    {
        const AppRecord* found = app();
        const Localization* loc = found->localization(QStringLiteral("de-DE"));
        QStringList said;
        said << (found->awaitsVersionCheck() || loc->awaitsPushCheck() ? QStringLiteral("not confirmed")
                                                                        : QStringLiteral("out"));
        for (const ActivityEvent* event : ctx().fetch<ActivityEvent>())
            said << event->summary();
        return said.join(QStringLiteral(" | "));
    }
};

TEST_F(RecoverCutOffTest, AChangeThisRunHasOutIsLeftAndOneTheLastRunHadOutIsMarked)
{
    const struct {
        const char* name;
        Storefront store;
        Out out;
        const char* cutOff;  // the event a fresh start writes
    } cases[] = {
        {"a push", Storefront::appStore, Out::push, "Push of de-DE not confirmed"},
        {"an App Store creation", Storefront::appStore, Out::creation, "Creation of de-DE not confirmed"},
        {"a Google Play creation", Storefront::playStore, Out::creation, "Creation of de-DE not confirmed"},
        {"a removal", Storefront::appStore, Out::removal, "Removal of de-DE not confirmed"},
        {"a new version", Storefront::appStore, Out::version, "Creation of version 2.1 not confirmed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        for (AppRecord* old : ctx().fetch<AppRecord>())
            ctx().remove(old);
        for (ActivityEvent* old : ctx().fetch<ActivityEvent>())
            ctx().remove(old);
        send(*addApp(c.store), c.out);
        ctx().save();

        // Another window starts while the answer is awaited.
        pushcheck::recoverCutOff(ctx());
        EXPECT_EQ(told(), QStringLiteral("out"));
        EXPECT_FALSE(pushcheck::awaitsCheck(*app()));

        // The program ended before the answer: the next start finds it cut off.
        reopen();
        pushcheck::recoverCutOff(ctx());
        EXPECT_EQ(told(), QStringLiteral("not confirmed | ") + QString::fromLatin1(c.cutOff));
    }
}

} // namespace
