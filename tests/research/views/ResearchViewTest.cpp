#include "research/views/ResearchView.h"

#include "clients/secrets/KeychainStore.h"
#include "keywords/engine/EngineFixture.h"
#include "keywords/views/KeywordsView.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/holders/ScanHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "research/views/CompetitorListModel.h"
#include "research/views/CompetitorsPane.h"
#include "research/views/CompetitorsSection.h"
#include "research/views/DiscoverSection.h"
#include "support/Click.h"
#include "support/FakeItunes.h"
#include "support/NetworkIdle.h"
#include "support/Shot.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using namespace enginetest;
using testsupport::waitUntil;
using Section = ResearchView::Section;

class ResearchViewTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        itunes.addApp(QStringLiteral("com.example.notes"), QStringLiteral("us"), {999, QStringLiteral("Notes"), {}, {}, {}});
        app = addApp(ctx(), QStringLiteral("Notes"));
        ctx().save();
    }
    void TearDown() override
    {
        view.reset();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->close();
        }
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }
    ResearchView& show()
    {
        view = std::make_unique<ResearchView>(*app, ctx(), nav);
        view->resize(1200, 700);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    QString accessibleLabel() const { return view->findChild<QWidget*>(QStringLiteral("sectionPicker"))->accessibleName(); }
    template <typename W>
    W* find(const char* name) const { return view->findChild<W*>(QString::fromLatin1(name)); }
    // The sheet of that name the view opened, while it is shown.
    QDialog* shownSheet(const char* name) const
    {
        auto* sheet = view->findChild<QDialog*>(QString::fromLatin1(name));
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }

    fake::FakeItunes itunes;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<ResearchView> view;
};

TEST_F(ResearchViewTest, TheStoredSectionIsReadExactlyAndAnythingElseShowsTracked)
{
    const struct {
        std::optional<const char*> stored;
        Section shown;
        const char* summary;
    } cases[] = {
        {std::nullopt, Section::tracked, "Manage tracked keywords — ranks, tags, notes, and per-row scans."},
        {"Tracked", Section::tracked, "Manage tracked keywords — ranks, tags, notes, and per-row scans."},
        {"tracked", Section::tracked, "Manage tracked keywords — ranks, tags, notes, and per-row scans."},
        {"Discover ", Section::tracked, "Manage tracked keywords — ranks, tags, notes, and per-row scans."},
        {"Discover", Section::discover, "AI-driven keyword discovery — propose candidates and verify them against the store."},
        {"Competitors", Section::competitors, "Apps that appear alongside yours during scans — your real competition."},
    };
    for (const auto& c : cases) {
        // No value: the first case, before anything is stored.
        if (c.stored)
            prefs().set(pref::ResearchSection, QString::fromUtf8(*c.stored));
        show();
        EXPECT_EQ(view->section(), c.shown) << c.stored.value_or("none");
        const QString raw = ResearchView::rawValue(c.shown);
        EXPECT_EQ(accessibleLabel(), QStringLiteral("Research section. Currently: %1.").arg(raw));
        EXPECT_EQ(find<QLabel>("sectionSummary")->text(), QString::fromUtf8(c.summary));
        EXPECT_TRUE(find<QToolButton>((raw.toLower() + "SectionButton").toLatin1().constData())->isChecked());
        EXPECT_EQ(view->keywordsView() != nullptr, c.shown == Section::tracked);
        // The stored text is left as it was until the user picks a section.
        if (c.stored) {
            EXPECT_EQ(prefs().get(pref::ResearchSection), QString::fromUtf8(*c.stored));
        }
    }
    EXPECT_EQ(find<QWidget>("sectionPicker")->toolTip(),
              QStringLiteral("Tracked — your keyword universe with ranks · Discover — AI-driven candidate generation · "
                             "Competitors — apps that show up alongside yours in scans"));

    // Picking stores the raw value; a new view (a relaunch) opens on it.
    ASSERT_TRUE(testsupport::click(find<QToolButton>("competitorsSectionButton")));
    EXPECT_EQ(prefs().get(pref::ResearchSection), QStringLiteral("Competitors"));
    EXPECT_TRUE(qobject_cast<CompetitorsSection*>(view->content()));
    // The section's subtitle is the header's summary, said once.
    QStringList saying;
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->isVisibleTo(view.get()) && label->text().contains(QStringLiteral("competition")))
            saying << label->text();
    }
    EXPECT_EQ(saying, QStringList{"Apps that appear alongside yours during scans — your real competition."});
    show();
    EXPECT_EQ(view->section(), Section::competitors);
}

TEST_F(ResearchViewTest, OpenDiscoverOnTheTrackedScreenSwitchesTheSectionAtOnce)
{
    prefs().set(pref::ResearchSection, QStringLiteral("Tracked"));
    show();
    ASSERT_TRUE(view->keywordsView());
    ASSERT_TRUE(testsupport::click(find<QPushButton>("openDiscoverButton")));
    EXPECT_EQ(view->section(), Section::discover);
    EXPECT_TRUE(qobject_cast<DiscoverSection*>(view->content()));
    EXPECT_TRUE(view->content()->isVisible());
    testsupport::shoot(view.get(), QStringLiteral("research-discover.png"));
}

TEST_F(ResearchViewTest, AKeySavedWhileDiscoverShowsRemovesTheBannerAndEnablesBothCards)
{
    prefs().set(pref::ResearchSection, QStringLiteral("Discover"));
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    auto* section = qobject_cast<DiscoverSection*>(view->content());
    ASSERT_TRUE(section);
    auto* discovery = find<QPushButton>("openDiscoveryButton");
    auto* batches = find<QPushButton>("openBatchesButton");
    EXPECT_TRUE(find<QWidget>("openRouterKeyBanner")->isVisible());
    EXPECT_FALSE(discovery->isEnabled());
    EXPECT_FALSE(batches->isEnabled());
    EXPECT_EQ(discovery->toolTip(), QStringLiteral("Add an OpenRouter API key in Settings → Credentials to enable open discovery."));
    EXPECT_EQ(find<QLabel>("openBatchesButtonFootnote")->text(), QStringLiteral("1 keyword available as seeds."));
    EXPECT_EQ(find<QLabel>("openDiscoveryButtonFootnote")->text(), QStringLiteral("Continuous loop — runs batches until you stop it."));

    KeychainStore::shared().set(QStringLiteral("sk-or-test"), KeychainStore::Key::openRouterApiKey);
    Notifications::center().post(notify::credentialsDidUpdate);
    ASSERT_TRUE(waitUntil([&] { return discovery->isEnabled(); }));
    EXPECT_FALSE(find<QWidget>("openRouterKeyBanner")->isVisible());
    EXPECT_TRUE(batches->isEnabled());
    EXPECT_EQ(discovery->toolTip(), QStringLiteral("Open discovery — ai keyword discovery."));
    EXPECT_EQ(batches->toolTip(), QStringLiteral("Open batches — suggestion batches."));
    // The cards open their sheets.
    ASSERT_TRUE(testsupport::click(batches));
    EXPECT_TRUE(waitUntil([this] { return shownSheet("keywordSuggestionBatchSheet") != nullptr; }));
}

TEST_F(ResearchViewTest, TheSeedsFootnoteAndOpenCredentials)
{
    EXPECT_EQ(DiscoverSection::seedsFootnote(0), QStringLiteral("Add at least one keyword to seed a batch."));
    EXPECT_EQ(DiscoverSection::seedsFootnote(1), QStringLiteral("1 keyword available as seeds."));
    EXPECT_EQ(DiscoverSection::seedsFootnote(2), QStringLiteral("2 keywords available as seeds."));

    prefs().set(pref::ResearchSection, QStringLiteral("Discover"));
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    show();
    auto* open = find<QPushButton>("openCredentialsButton");
    EXPECT_EQ(open->accessibleName(), QStringLiteral("Open Credentials to add an OpenRouter API key"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open Settings → Credentials to paste an OpenRouter API key."));
    ASSERT_TRUE(testsupport::click(open));
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("credentials"));
}

TEST_F(ResearchViewTest, AKeywordRequestForTheAppBringsTrackedSoItRunsAtOnce)
{
    using Kind = AppIntent::Kind;
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"));
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), std::nullopt, Storefront::appStore, QStringLiteral("com.example.other"));
    ctx().save();
    const struct {
        AppIntent intent;
        const char* sheet;  // the sheet the request opens, if any
    } cases[] = {
        {AppIntent::forApp(Kind::openCountryScan, app), "countryScanSheet"},
        {AppIntent::forApp(Kind::openKeywordDensity, app), "keywordDensitySheet"},
        {AppIntent::scanKeyword(notes), nullptr},
        {AppIntent::forApp(Kind::scanAllKeywords, app), nullptr},
    };
    for (const auto& c : cases) {
        prefs().set(pref::ResearchSection, QStringLiteral("Competitors"));
        show();
        // Another app's request is left for that app's screen.
        nav.setPendingIntent(AppIntent::forApp(Kind::scanAllKeywords, other));
        EXPECT_EQ(view->section(), Section::competitors);
        const qsizetype scans = notes->ranks().size();
        nav.setPendingIntent(c.intent);
        EXPECT_EQ(view->section(), Section::tracked);
        ASSERT_TRUE(view->keywordsView());
        EXPECT_FALSE(nav.pendingIntent().has_value());
        // Shown for the request only: the user's own choice stays stored.
        EXPECT_EQ(prefs().get(pref::ResearchSection), QStringLiteral("Competitors"));
        if (c.sheet) {
            QDialog* sheet = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (sheet = shownSheet(c.sheet)) != nullptr; })) << c.sheet;
            sheet->close();
            QCoreApplication::processEvents();
        } else {
            // The scan runs: the keyword gets its first stored scan.
            EXPECT_TRUE(waitUntil([&] { return notes->ranks().size() == scans + 1 && !view->keywordsView()->scanHolder().isRunning(); }));
        }
    }
    EXPECT_EQ(notes->ranks().size(), 2);
    // The next visit opens on the user's section again.
    show();
    EXPECT_EQ(view->section(), Section::competitors);
}

TEST_F(ResearchViewTest, ScreenshotsOfEachSection)
{
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"));
    addRank(ctx(), notes, utc(2024, 5, 1), 2,
            QStringLiteral(R"([{"trackId":5,"name":"Bear Notes","artistName":"Shiny Frog"},{"trackId":6,"name":"Obsidian"}])"));
    ctx().save();
    for (const char* raw : {"Tracked", "Discover", "Competitors"}) {
        prefs().set(pref::ResearchSection, QString::fromLatin1(raw));
        show();
        testsupport::shoot(view.get(), QStringLiteral("research-%1.png").arg(QString::fromLatin1(raw).toLower()));
    }
    auto* section = qobject_cast<CompetitorsSection*>(view->content());
    ASSERT_TRUE(section);
    EXPECT_EQ(section->pane().model().rowCount(), 2);
}

} // namespace
