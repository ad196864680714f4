#include "markets/views/MarketsView.h"

#include "markets/views/LocaleRailListModel.h"
#include "markets/views/LocaleRailRow.h"
#include "markets/views/LocaleRailView.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/holders/PlaySyncHolder.h"
#include "nav/holders/SyncHolder.h"
#include "support/FakeStoresTest.h"
#include "support/Wait.h"
#include "ui/widgets/RowWidgetList.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPointer>

namespace {

using testsupport::waitUntil;

const QString kPackage = QStringLiteral("com.example.garden");
const QStringList kCodes{"en-US", "nl-NL", "fr-FR"};

// The three texts both stores budget: the title, the second text (the App Store's subtitle, Google Play's
// short description) and the description.
struct Texts {
    QString title;
    QString second;
    QString description;
};

Texts inBudget(const QString& code)
{
    return {"Garden " + code, QStringLiteral("Plan and plant."), QStringLiteral("A notebook for the garden.")};
}

// Title 128 of 30, the second text 159 (of 30 or 80), the description 5441 of 4000.
const Texts kOverBudget{QString(128, u'T'), QString(159, u'S'), QString(5441, u'D')};

template <typename Phase> QString outcome(const Phase& phase)
{
    if (const auto* error = std::get_if<pullphase::Error>(&phase))
        return QStringLiteral("error: ") + error->text;
    return std::holds_alternative<pullphase::Done>(phase) ? QStringLiteral("done") : QStringLiteral("not ended");
}

// The markets workspace on screen while the app's own pull runs against the loopback store, as a Refresh runs it.
class MarketsRailPullTest : public testsupport::FakeStoresTest, public testing::WithParamInterface<Storefront> {
protected:
    void TearDown() override
    {
        view.reset();
        EXPECT_TRUE(waitUntil(sharedNetworkIdle));
        FakeStoresTest::TearDown();
    }

    bool isPlay() const { return GetParam() == Storefront::playStore; }

    // English (the primary locale), Dutch and French as the store lists them, every text within budget,
    // pulled once.
    void pullApp()
    {
        if (isPlay()) {
            storePlayCredentials();
            app = ctx().insert(std::make_unique<AppRecord>(kPackage, kPackage, QStringLiteral("Garden"),
                                                           QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                           Storefront::playStore, kPackage,
                                                           QDateTime::currentDateTimeUtc()));
            ctx().save();
        } else {
            storeAscCredentials();
            ascId = asc.addApp(QStringLiteral("Garden"), kPackage);
            const QString info = asc.addAppInfo(ascId);
            const QString version = asc.addVersion(ascId, QStringLiteral("1.0"));
            for (const QString& code : kCodes) {
                infoIds[code] = asc.addAppInfoLocalization(info, code);
                versionIds[code] = asc.addVersionLocalization(version, code);
            }
        }
        for (const QString& code : kCodes)
            publish(code, inBudget(code));
        pull();
        ASSERT_NE(app, nullptr);
        ASSERT_EQ(app->localizations().size(), kCodes.size());
    }

    // What the store holds for one locale from now on.
    void publish(const QString& code, const Texts& texts)
    {
        published[code] = texts;
        if (isPlay()) {
            QList<QJsonObject> listings;
            for (auto it = published.cbegin(); it != published.cend(); ++it)
                listings << fake::FakeGoogle::listing(it.key(), it->title, it->second, it->description);
            google.addApp(kPackage, listings);
        } else {
            asc.setAttributes(infoIds.value(code), QJsonObject{{"name", texts.title}, {"subtitle", texts.second}});
            asc.setAttributes(versionIds.value(code), QJsonObject{{"description", texts.description}});
        }
    }

    // The app's pull through the service a view holds: a Google Play pull, or an App Store Connect refresh of
    // the app (a full pull the first time, which lists the app).
    void pull()
    {
        if (isPlay()) {
            playHolder.ensureService(ctx());
            testsupport::run(playHolder.service()->sync(app));
            EXPECT_EQ(outcome(playHolder.service()->phase()), QStringLiteral("done"));
        } else {
            ascHolder.ensureService(ctx());
            if (app)
                testsupport::run(ascHolder.service()->refreshApp(app));
            else
                testsupport::run(ascHolder.service()->syncAll());
            EXPECT_EQ(outcome(ascHolder.service()->phase()), QStringLiteral("done"));
            app = ctx().fetchFirst<AppRecord>(field("ascId") == ascId);
        }
        // The context announces the pull's changes on the next turn.
        QCoreApplication::processEvents();
    }

    void show()
    {
        view = std::make_unique<MarketsView>(*app, ctx(), nav, MarketsView::Environment{});
        view->resize(1100, 700);
        view->show();
        QCoreApplication::processEvents();
    }

    RowWidgetList* list() const { return view->rail()->list(); }
    LocaleRailRow* row(const QString& code) const
    {
        const LocaleRailListModel& model = view->rail()->model();
        for (int i = 0; i < model.rowCount(); ++i) {
            if (model.at(i).locale == code)
                return qobject_cast<LocaleRailRow*>(list()->rowWidget(i));
        }
        return nullptr;
    }
    // What a screen reader says of each row, top to bottom.
    QStringList spokenRows() const
    {
        QStringList spoken;
        for (int i = 0; i < view->rail()->model().rowCount(); ++i) {
            const QWidget* widget = list()->rowWidget(i);
            spoken << (widget ? widget->accessibleName() : QStringLiteral("(no row widget)"));
        }
        return spoken;
    }

    AppNavigationModel nav;
    PlaySyncHolder playHolder;
    SyncHolder ascHolder;
    QString ascId;
    QHash<QString, QString> infoIds;
    QHash<QString, QString> versionIds;
    QMap<QString, Texts> published;
    AppRecord* app = nullptr;
    std::unique_ptr<MarketsView> view;
};

TEST_P(MarketsRailPullTest, ARowFollowsEachPullOverAndUnderItsBudgets)
{
    pullApp();
    show();
    ASSERT_TRUE(waitUntil([&] { return list()->rowWidget(2) != nullptr; }));
    const QStringList ready{"English (United States), primary locale, ready", "Dutch (Netherlands), ready",
                            "French (France), ready"};
    EXPECT_EQ(spokenRows(), ready);
    const QPointer<LocaleRailRow> dutch = row(QStringLiteral("nl-NL"));

    publish(QStringLiteral("fr-FR"), kOverBudget);
    pull();
    const Localization* french = app->localization(QStringLiteral("fr-FR"));
    ASSERT_EQ(french->title().size(), 128);  // what the editor counts: 128 of 30
    EXPECT_FALSE(french->isDirty());
    // Over its budgets, French floats above Dutch under the issues-first order.
    EXPECT_EQ(spokenRows(), (QStringList{"English (United States), primary locale, ready",
                                         "French (France), 3 over", "Dutch (Netherlands), ready"}));
    ASSERT_NE(row(QStringLiteral("fr-FR")), nullptr);
    EXPECT_EQ(row(QStringLiteral("fr-FR"))->snapshot().dotColor, ColorRole::Red);
    EXPECT_EQ(row(QStringLiteral("fr-FR"))->badgeText(), QStringLiteral("3 over"));

    publish(QStringLiteral("fr-FR"), inBudget(QStringLiteral("fr-FR")));
    pull();
    EXPECT_EQ(spokenRows(), ready);
    ASSERT_NE(row(QStringLiteral("fr-FR")), nullptr);
    EXPECT_EQ(row(QStringLiteral("fr-FR"))->snapshot().dotColor, ColorRole::Green);
    EXPECT_TRUE(row(QStringLiteral("fr-FR"))->badgeText().isEmpty());
    // The row of a locale the pulls left as it was is the same widget throughout.
    EXPECT_FALSE(dutch.isNull());
    EXPECT_EQ(row(QStringLiteral("nl-NL")), dutch.data());
}

INSTANTIATE_TEST_SUITE_P(BothStores, MarketsRailPullTest, testing::Values(Storefront::appStore, Storefront::playStore),
                         [](const testing::TestParamInfo<Storefront>& info) {
                             return info.param == Storefront::playStore ? "GooglePlay" : "AppStore";
                         });

} // namespace
