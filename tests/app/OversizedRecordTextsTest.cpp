// A store whose record texts run to megabytes (from an older version, a damaged pull or a bad import): an app
// name, a keyword term, three activity summaries and the four short fields of three locales. Each view that
// shows them lays out a bounded part, so none of them holds the window for the length of the text.
#include "app/root/DetailRule.h"
#include "app/sidebar/views/SidebarView.h"
#include "editor/OversizedTextRule.h"
#include "markets/views/MarketsView.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Keyword.h"
#include "nav/AppNavigationModel.h"
#include "overview/OverviewAction.h"
#include "overview/views/ActivityLogSheet.h"
#include "overview/views/AppHomeView.h"
#include "platform/text/ShownText.h"
#include "research/views/ResearchView.h"
#include "support/LongestText.h"
#include "support/StoreFixture.h"

#include "app/AppFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace {

// The most a view lays out of one text: the part an input shows of an oversized field and the words around it,
// far less than the texts below.
constexpr qsizetype kMostShown = oversizedtext::kShownLength + 64;
constexpr qsizetype kHuge = 4 << 20;

// `length` letters without a break opportunity, starting at `first`.
QString unbroken(qsizetype length, char16_t first)
{
    QString out(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QChar(char16_t(first + i % 26));
    return out;
}

// Which of the store's texts run to megabytes: each view is tried with the texts it shows.
enum class Huge { appName, keywordTerm, activitySummaries, shortFields };

struct ViewCase {
    const char* name;
    Huge huge;
    std::function<std::unique_ptr<QWidget>(AppRecord&, ModelContext&, AppNavigationModel&)> make;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class OversizedRecordTextsTest : public testsupport::StoreTest {
protected:
    // An app with a keyword, three activity events and three locales; the `huge` texts run to megabytes.
    void fill(Huge huge)
    {
        const auto text = [huge](Huge which, const QString& ordinary, char16_t first) {
            return which == huge ? unbroken(kHuge, first) : ordinary;
        };
        app = apptest::addApp(ctx(), text(Huge::appName, QStringLiteral("Tides"), u'n'), QStringLiteral("com.example.tides"));
        ctx().insert(std::make_unique<Keyword>(text(Huge::keywordTerm, QStringLiteral("tide tables"), u'k')))->setApp(app);
        for (int e = 0; e < 3; ++e)
            ctx().insert(std::make_unique<ActivityEvent>(
                ActivityType::push, app->ascId(), text(Huge::activitySummaries, QStringLiteral("Pushed 1 locale to ASC"), u's'),
                QStringLiteral("de-DE"), ActivitySeverity::info, QDateTime::currentDateTimeUtc().addSecs(-600 * e)));
        for (const QString& code : {QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")}) {
            Localization* loc = apptest::addLocale(ctx(), app, code);
            loc->setTitle(text(Huge::shortFields, QStringLiteral("Tides"), u't'));
            loc->setSubtitle(text(Huge::shortFields, QStringLiteral("Tide tables"), u'u'));
            loc->setKeywords(text(Huge::shortFields, QStringLiteral("tide,moon"), u'v'));
            loc->setPromoText(text(Huge::shortFields, QStringLiteral("Now with moon phases."), u'w'));
            loc->markSynced();
        }
        ctx().save();
        stored = allTexts();
    }

    // Every text of the app's records, to see that showing them wrote nothing.
    QStringList allTexts() const
    {
        QStringList texts{app->name()};
        for (const Keyword* keyword : app->keywords())
            texts << keyword->term();
        for (const Localization* loc : app->localizations())
            texts << loc->title() << loc->subtitle() << loc->keywords() << loc->promoText();
        return texts;
    }

    AppRecord* app = nullptr;
    AppNavigationModel nav;
    QStringList stored;
};

class OversizedRecordTextsViewTest : public OversizedRecordTextsTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(OversizedRecordTextsViewTest, TheViewLaysOutABoundedPartOfEachText)
{
    fill(GetParam().huge);
    const std::unique_ptr<QWidget> view = GetParam().make(*app, ctx(), nav);
    view->resize(1100, 800);
    view->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const testsupport::LongestText longest = testsupport::longestShownText(*view);
    EXPECT_LE(longest.length, kMostShown) << longest.where.toStdString();
    EXPECT_TRUE(allTexts() == stored) << "showing the texts changed them";
}

INSTANTIATE_TEST_SUITE_P(
    Views, OversizedRecordTextsViewTest,
    ::testing::Values(
        ViewCase{"Sidebar", Huge::appName,
                 [](AppRecord&, ModelContext& ctx, AppNavigationModel& nav) -> std::unique_ptr<QWidget> {
                     return std::make_unique<SidebarView>(nav, ctx);
                 }},
        ViewCase{"Research", Huge::keywordTerm,
                 [](AppRecord& app, ModelContext& ctx, AppNavigationModel& nav) -> std::unique_ptr<QWidget> {
                     return std::make_unique<ResearchView>(app, ctx, nav);
                 }},
        ViewCase{"Overview", Huge::activitySummaries,
                 [](AppRecord& app, ModelContext& ctx, AppNavigationModel& nav) -> std::unique_ptr<QWidget> {
                     AppHomeView::Actions actions{[](const OverviewAction&) {},
                                                  [](const OverviewAction&) { return std::optional<QString>(); }};
                     return std::make_unique<AppHomeView>(app, ctx, nav, actions);
                 }},
        ViewCase{"ActivityLog", Huge::activitySummaries,
                 [](AppRecord& app, ModelContext& ctx, AppNavigationModel&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<ActivityLogSheet>(&app, ctx, ActivityLogSheet::Options{});
                 }},
        ViewCase{"OverviewWithAHugeTerm", Huge::keywordTerm,
                 [](AppRecord& app, ModelContext& ctx, AppNavigationModel& nav) -> std::unique_ptr<QWidget> {
                     AppHomeView::Actions actions{[](const OverviewAction&) {},
                                                  [](const OverviewAction&) { return std::optional<QString>(); }};
                     return std::make_unique<AppHomeView>(app, ctx, nav, actions);
                 }},
        ViewCase{"Markets", Huge::shortFields,
                 [](AppRecord& app, ModelContext& ctx, AppNavigationModel& nav) -> std::unique_ptr<QWidget> {
                     return std::make_unique<MarketsView>(app, ctx, nav, MarketsView::Environment{});
                 }},
        ViewCase{"MarketsWithAHugeTerm", Huge::keywordTerm,
                 [](AppRecord& app, ModelContext& ctx, AppNavigationModel& nav) -> std::unique_ptr<QWidget> {
                     return std::make_unique<MarketsView>(app, ctx, nav, MarketsView::Environment{});
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OversizedRecordTextsTest, TheWindowIsTitledByABoundedPartOfTheAppName)
{
    fill(Huge::appName);
    EXPECT_LE(detail::windowTitle(detail::State::workspace, app).size(), text::kShownNameLength);
}

} // namespace
