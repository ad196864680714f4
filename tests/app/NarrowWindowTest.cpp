// Every workspace of an App Store app and of a Google Play app in the narrowest windows the program allows, the main
// window at its least and at 960×700 (a small laptop's; the workspace column has its least width in both), and in
// one a little wider; at rest, with unpushed edits in every locale (as a pack of keywords or typing leaves them),
// with a push of them under way, and with texts typed past their budgets (every counter and push button warning):
// every control stands whole, nothing runs past a side of its pane or of the workspace, no pane scrolls sideways (a
// strip of chips that goes on past its edge scrolls by Shift and the wheel and fades there), no button's title is
// cut, and a page scrolled to its end ends at its last card. Screenshots go to QUORVIX_SHOT_DIR when it is set.
#include "app/OneAppProgramTest.h"
#include "app/root/views/RootView.h"
#include "clients/secrets/KeychainStore.h"
#include "editor/views/CountedTextInput.h"
#include "editor/views/LocaleSection.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "previews/PreviewsController.h"
#include "previews/views/PreviewsView.h"
#include "support/CaretInSight.h"
#include "support/Click.h"
#include "support/CutControls.h"
#include "support/ClippedText.h"
#include "support/FakeGoogle.h"
#include "support/NetworkIdle.h"
#include "support/PageEnds.h"
#include "support/PageScrolls.h"
#include "support/Shot.h"
#include "support/StripEdges.h"
#include "support/TestImages.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"
#include "ui/widgets/Banner.h"
#include "workspace/views/FrameHeader.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

struct NarrowListing {
    const char* locale;
    const char* title;
    const char* subtitle;
};

const NarrowListing kNarrowListings[] = {
    {"en-US", "Tide Tables", "High and low water, offline"},
    {"de-DE", "Gezeitentafeln", "Hoch- und Niedrigwasser"},
    {"ja", "潮見表", "満潮と干潮をオフラインで"},
};

// What the user has done to the app when the workspaces are looked at.
enum class Moment {
    rest,        // nothing since the last pull
    edited,      // every locale edited and not pushed: titles, subtitles near their budget, keywords packed full
    pushing,     // those edits on their way to the store, which takes its time to answer
    overBudget,  // every locale's texts past their budgets, each counter showing its warning
};

struct NarrowCase {
    QSize size;  // empty: the window's least
    Storefront store;
    Moment moment;
    bool maximised = false;  // the window filling the screen, its frame inside it (`size` is not read)
};

QString caseName(const NarrowCase& c)
{
    const QString size = c.maximised      ? QStringLiteral("Maximised")
                         : c.size.isEmpty() ? QStringLiteral("Least")
                                            : QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height());
    const char* const moments[] = {"AtRest", "Edited", "Pushing", "OverBudget"};
    return size + (c.store == Storefront::playStore ? QStringLiteral("_Play_") : QStringLiteral("_AppStore_"))
           + QLatin1String(moments[int(c.moment)]);
}

class NarrowWindowTest : public OneAppProgramTest, public ::testing::WithParamInterface<NarrowCase> {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = play() ? seedPlayApp(seed) : seedApp(seed, kName, kBundle);
        QString info;
        QString version;
        if (!play()) {
            info = asc.addAppInfo(appId);
            version = asc.addVersion(appId, QStringLiteral("2.4"));
            tides->setEditableAppInfoId(info);
            tides->setEditableVersionId(version);
            tides->setEditableVersionString(QStringLiteral("2.4"));
            tides->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        }
        tides->setAppBrief(QStringLiteral("Tide times for sailors and anglers, offline."));
        for (const NarrowListing& l : kNarrowListings) {
            // As the store has them, for a push to find.
            const QString code = QString::fromUtf8(l.locale);
            std::optional<QString> versionLocalization;
            std::optional<QString> infoLocalization;
            if (!play()) {
                versionLocalization = asc.addVersionLocalization(version, code);
                infoLocalization = asc.addAppInfoLocalization(info, code, {{"name", QString::fromUtf8(l.title)}});
            }
            auto* listing = seed.insert(std::make_unique<Localization>(
                code, QString::fromUtf8(l.title), QString::fromUtf8(l.subtitle), QStringLiteral("tide,chart"),
                QStringLiteral("Know every tide of every harbour, offline."), QString(),
                QStringLiteral("Faster charts."), versionLocalization, infoLocalization,
                QDateTime::currentDateTimeUtc()));
            listing->setApp(tides);
            if (play()) {
                for (const ListingField field : {ListingField::shortDescription, ListingField::fullDescription}) {
                    listing->setText(field, QStringLiteral("Every tide of every harbour, offline."));
                    listing->setBaseline(field, listing->text(field));
                }
            }
        }
        // Panels in two locales: Previews offers to apply the layout to the others, and warns what that affects.
        for (const char* locale : {"en-US", "de-DE"}) {
            for (int panel = 0; panel < 2; ++panel) {
                seed.insert(std::make_unique<PreviewSlot>(appId, QString::fromLatin1(locale), panel,
                                                          testsupport::pngBytes(), 40, 80))
                    ->setHeadline(panel == 0 ? QStringLiteral("Every tide, offline")
                                             : QStringLiteral("Plan the harbour"));
            }
        }
        // And a term of 300 characters, whose chip in Markets is wider than any pane, ahead of the others there.
        QString longTerm = QStringLiteral("harbour tide tables for");
        while (longTerm.size() < 300)
            longTerm += QStringLiteral(" every harbour");
        for (const auto& [term, tag] : {std::pair{QStringLiteral("tide tables"), "brand"},
                                        std::pair{QStringLiteral("tide chart"), "core"},
                                        std::pair{QStringLiteral("surf forecast"), "core"},
                                        std::pair{longTerm.left(300), "core"}}) {
            seed.insert(std::make_unique<Keyword>(term, QStringLiteral("us"), QStringList{QString::fromUtf8(tag)}))
                ->setApp(tides);
        }
        seed.save();
        start(std::move(container), GetParam().size);
        if (GetParam().maximised) {
            const QMargins frame = window->windowHandle()->frameMargins();
            window->setGeometry(window->screen()->availableGeometry().marginsRemoved(frame));
        }
        testsupport::settle();
        if (GetParam().moment == Moment::overBudget) {
            ASSERT_NO_FATAL_FAILURE(overfillEveryLocale());
        } else if (GetParam().moment != Moment::rest) {
            ASSERT_NO_FATAL_FAILURE(editEveryLocale());
        }
        if (GetParam().moment == Moment::pushing) {
            ASSERT_NO_FATAL_FAILURE(startPush());
        }
    }

    void TearDown() override
    {
        // A push still waiting for its store hears the store go away and ends before the program does.
        for (fake::FakeHttpServer* server : {&asc.server(), &google.server()}) {
            server->setLatency(std::chrono::milliseconds(0));
            server->closeConnections();
        }
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle, std::chrono::seconds(10)));
        OneAppProgramTest::TearDown();
    }

    bool play() const { return GetParam().store == Storefront::playStore; }
    AppRecord* seedPlayApp(ModelContext& seed)
    {
        appId = kBundle;
        google.addApp(kBundle, {fake::FakeGoogle::listing(QStringLiteral("en-US"), kName)});
        return seed.insert(std::make_unique<AppRecord>(appId, kBundle, kName, QStringLiteral("en-US"), std::nullopt,
                                                       std::nullopt, Storefront::playStore, kBundle,
                                                       QDateTime::currentDateTimeUtc()));
    }
    // What typing and "Pack into keywords" leave: every text of every locale changed, the subtitles past three
    // quarters of their budget, the keywords field packed to a character short of its budget.
    void editEveryLocale()
    {
        ModelContext& context = root->context();
        AppRecord* tides = context.fetchFirst<AppRecord>(field("ascId") == appId);
        ASSERT_NE(tides, nullptr);
        for (Localization* listing : tides->localizations()) {
            listing->setTitle(listing->title() + QStringLiteral(" Pro"));
            if (play()) {
                listing->setShortDescription(listing->shortDescription() + QStringLiteral(" Plan the harbour."));
                listing->setFullDescription(listing->fullDescription() + QStringLiteral("\nPlan the harbour."));
                continue;
            }
            listing->setSubtitle(listing->subtitle().left(22) + QStringLiteral(" 🌊"));
            listing->setKeywords(QStringLiteral("tide,chart,tide tables,surf forecast,harbour,sailing,fishing,"
                                                "moon,marine weather,swell,anchor,buoys"));
            listing->setPromoText(QStringLiteral("Spring tides are here."));
        }
        context.save();
        testsupport::settle();
    }
    // Texts typed past their budgets in every locale: the title 36 of 30, the subtitle 38 of 30 and the promotional
    // text 194 of 170 (the short description 92 of 80 on Google Play).
    void overfillEveryLocale()
    {
        ModelContext& context = root->context();
        AppRecord* tides = context.fetchFirst<AppRecord>(field("ascId") == appId);
        ASSERT_NE(tides, nullptr);
        const auto filled = [](const QString& start, int size) {
            QString text = start;
            while (text.size() < size)
                text += QStringLiteral(" tide");
            return text.left(size);
        };
        for (Localization* listing : tides->localizations()) {
            listing->setTitle(filled(listing->title(), 36));
            if (play()) {
                listing->setShortDescription(filled(listing->shortDescription(), 92));
                continue;
            }
            listing->setSubtitle(filled(listing->subtitle(), 38));
            listing->setPromoText(filled(QStringLiteral("Spring tides are here."), 194));
        }
        context.save();
        testsupport::settle();
    }
    // Pushes the primary locale from its card in Markets, to a store that keeps the push waiting.
    void startPush()
    {
        // Nothing of the start still under way: the push is the one run the store keeps waiting.
        ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle, std::chrono::seconds(10)));
        asc.server().setLatency(std::chrono::minutes(5));
        google.server().setLatency(std::chrono::minutes(5));
        root->nav().setActiveView(AppView::markets);
        testsupport::settle();
        QPushButton* push = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            const auto* card = testsupport::shownChild<QWidget>(*window, "localeSection_en-US");
            push = card ? testsupport::shownButton<QPushButton>(*card, "pushButton") : nullptr;
            return push != nullptr;
        }));
        ASSERT_TRUE(testsupport::click(push));
        ASSERT_TRUE(waitUntil([&] { return testsupport::shownChild<QWidget>(*window, "pushSpinner") != nullptr; }));
    }

    // Fails for every control of the workspace that does not fit, and when the window is wider than asked or, at
    // its least, the workspace column wider than its least.
    void expectEverythingFits(const QString& name)
    {
        testsupport::settle();
        testsupport::shoot(window, QStringLiteral("narrow-%1-%2.png").arg(caseName(GetParam()), name));
        const QWidget* column = window->findChild<QWidget*>(QStringLiteral("detailColumn"));
        ASSERT_NE(column, nullptr);
        if (GetParam().size.isEmpty())
            EXPECT_EQ(column->width(), column->minimumWidth()) << name.toStdString();
        else
            EXPECT_EQ(window->size(), GetParam().size) << name.toStdString();
        const QStringList cut = testsupport::cutControls(column);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " in a " << window->width() << "×" << window->height()
                                   << " window:\n"
                                   << cut.join(u'\n').toStdString();
        const QStringList strips = testsupport::unfadedStripEdges(*window, *column);
        EXPECT_TRUE(strips.isEmpty()) << name.toStdString() << " in a " << window->width() << "×" << window->height()
                                      << " window:\n"
                                      << strips.join(u'\n').toStdString();
        const QStringList empty = testsupport::emptyPageEnds(*column);
        EXPECT_TRUE(empty.isEmpty()) << name.toStdString() << " in a " << window->width() << "×" << window->height()
                                     << " window:\n"
                                     << empty.join(u'\n').toStdString();
    }

    // Every workspace as a person opens it, each handed to `look` by name once shown (22 views over both stores).
    void walkEveryWorkspace(const std::function<void(const QString&)>& look)
    {
        // First Markets on the primary locale alone, its card open, as "Review in Markets" shows it: where a push of
        // it was started, and shows its progress.
        root->nav().setActiveView(AppView::markets);
        root->nav().setMarketsSelectedLocale(QStringLiteral("en-US"));
        look(QStringLiteral("workspace-markets-en-US"));
        for (AppView view : appview::kAll) {
            root->nav().setActiveView(view);
            look(QStringLiteral("workspace-") + appview::rawValue(view));
        }
        // Every locale's card at once, chosen in the rail.
        root->nav().setActiveView(AppView::markets);
        testsupport::settle();
        QAbstractButton* allLocales = testsupport::shownButton<QAbstractButton>(*window, "allLocalesButton");
        ASSERT_NE(allLocales, nullptr);
        ASSERT_TRUE(testsupport::click(allLocales));
        ASSERT_TRUE(waitUntil(
            [&] { return testsupport::shownChild<QWidget>(*window, "localeSection_de-DE") != nullptr; }));
        look(QStringLiteral("workspace-markets-all"));
        // Research shows one of its sections at a time.
        root->nav().setActiveView(AppView::research);
        for (const char* section : {"discover", "competitors"}) {
            const std::string button = std::string(section) + "SectionButton";
            QToolButton* shown = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                shown = testsupport::shownButton<QToolButton>(*window, button.c_str());
                return shown != nullptr;
            })) << section;
            ASSERT_TRUE(testsupport::click(shown)) << section;
            look(QStringLiteral("workspace-research-") + QString::fromLatin1(section));
        }
        // Previews once an export has written its files: the header offers to reveal them, one command more.
        root->nav().setActiveView(AppView::previews);
        testsupport::settle();
        PreviewsView* previews = nullptr;
        for (PreviewsView* view : window->findChildren<PreviewsView*>()) {
            if (view->isVisible())
                previews = view;
        }
        ASSERT_NE(previews, nullptr);
        previews->controller().exportFinished({QStringLiteral("exports/iphone-6.9/01.png")});
        look(QStringLiteral("workspace-previews-exported"));
    }

    static inline const QString kName = QStringLiteral("Tide Tables");
    static inline const QString kBundle = QStringLiteral("com.example.tides");
    fake::FakeGoogle google;
};

TEST_P(NarrowWindowTest, EveryControlOfEveryWorkspaceFits)
{
    walkEveryWorkspace([this](const QString& name) { expectEverythingFits(name); });
}

// The workspace column on the screens people have (the program runs on each: a small laptop's 960×700, a laptop's
// 1366×768 drawn at 125 % and a 1920×1080 screen drawn at 200 %), the window maximised and at its least: no page of
// any workspace scrolls sideways, whatever scrolls up and down is below the header, which stays in view, and no page
// scrolls up and down inside another page that does so too. So too with the keyboard in the lowest field of Markets,
// which the page brings into view.
class WorkspaceColumnChecks : public NarrowWindowTest {
protected:
    // The frame's header, as the window shows it now.
    QString headerProblem()
    {
        const WorkspaceFrameView* frame = window->findChild<RootView*>()->workspaceFrame();
        const QWidget* header = frame ? frame->header() : nullptr;
        if (!header || !header->isVisible())
            return QStringLiteral("no header shows");
        const QRect shown = testsupport::shownPart(*header);
        if (shown.size() == header->size())
            return QString();
        return QStringLiteral("the %1×%2 header shows %3×%4 of itself at %5,%6")
            .arg(header->width()).arg(header->height()).arg(shown.width()).arg(shown.height())
            .arg(shown.x()).arg(shown.y());
    }

    void expectTheColumnHolds(const QString& name, QStringList& faults)
    {
        testsupport::settle();
        testsupport::shoot(window, QStringLiteral("column-%1-%2.png").arg(caseName(GetParam()), name));
        const QString in = QStringLiteral("%1 in a %2×%3 window: ").arg(name).arg(window->width()).arg(window->height());
        for (const QString& fault : testsupport::sidewaysScrolls(*window) + testsupport::pagesInScrollingPages(*window))
            faults << in + fault;
        if (const QString header = headerProblem(); !header.isEmpty())
            faults << in + header;
    }
};

// The failures the frame shows in the column above the workspace, each with what the store wrote at its longest (a
// 409's detail of 2,000 characters): what is done to bring it about, and the buttons it offers.
enum class BannerKind { pullFailure, pushFailure, nothingToPush, createVersionFailure, versionLocked };

struct ColumnBanner {
    BannerKind kind;
    const char* name;
    const char* objectName;
    std::vector<const char*> buttons;  // shown, whole
    bool appStoreOnly = false;
};

const ColumnBanner kColumnBanners[] = {
    {BannerKind::pullFailure, "pull-failure", "pullErrorBanner", {"bannerRetryButton", "bannerDismissButton"}},
    {BannerKind::pushFailure, "push-failure", "pushErrorBanner", {"bannerRetryButton", "bannerDismissButton"}},
    {BannerKind::nothingToPush, "nothing-to-push", "pushErrorBanner", {"bannerDismissButton"}},
    {BannerKind::createVersionFailure, "create-version-failure", "createVersionBanner",
     {"createVersionDismissButton"}, true},
    // Last: the version stays locked once the store has said so.
    {BannerKind::versionLocked, "version-locked", "pushErrorBanner",
     {"createNewVersionButton", "bannerRetryButton", "bannerDismissButton"}, true},
};

QString longStoreDetail()
{
    QString detail = QStringLiteral("The request could not be completed because");
    while (detail.size() < 2000)
        detail += QStringLiteral(" the resource is in a state that does not allow it");
    return detail.left(2000);
}

// The column with a failure shown above the workspace, for every failure the frame shows there: the workspace keeps
// its least height below it, whatever the column holds still holds, the banner shows its whole message or scrolls it
// (selectable, never sideways) and its buttons stand whole.
class WorkspaceColumnTest : public WorkspaceColumnChecks {
protected:
    WorkspaceFrameView* frame() const { return window->findChild<RootView*>()->workspaceFrame(); }

    // The store refuses the next request of the kind, as it refuses with a 409 and its whole detail.
    void refuseNext(const QString& code, const QByteArray& method = {})
    {
        if (play()) {
            const QJsonObject error{{QStringLiteral("code"), 409},
                                    {QStringLiteral("message"), longStoreDetail()},
                                    {QStringLiteral("status"), QStringLiteral("ABORTED")}};
            google.answerNth(1, fake::Reply::json(409, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}})));
            return;
        }
        const fake::Reply reply =
            fake::FakeAppStoreConnect::errorReply(409, code, QStringLiteral("The request could not be completed."),
                                                  longStoreDetail());
        if (method.isEmpty())
            asc.answerNth(1, reply);
        else
            asc.answerNth(1, method, QStringLiteral(".*"), reply);
    }

    void show(const ColumnBanner& banner)
    {
        ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle, std::chrono::seconds(10)));
        WorkspaceFrameController& controller = frame()->controller();
        switch (banner.kind) {
        case BannerKind::pullFailure:
            refuseNext(QStringLiteral("ENTITY_ERROR"));
            controller.startRefresh();
            break;
        case BannerKind::pushFailure:
        case BannerKind::versionLocked:
            ASSERT_NO_FATAL_FAILURE(editEveryLocale());
            refuseNext(banner.kind == BannerKind::versionLocked ? QStringLiteral("STATE_ERROR")
                                                                : QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"),
                       "PATCH");
            controller.startRetryPush();
            break;
        case BannerKind::nothingToPush: {
            // Every change in a push whose answer never came, and the pull that would settle it refused.
            ASSERT_NO_FATAL_FAILURE(editEveryLocale());
            AppRecord* app = controller.app();
            ASSERT_NE(app, nullptr);
            for (Localization* listing : app->localizations())
                listing->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
            root->context().save();
            refuseNext(QStringLiteral("ENTITY_ERROR"));
            controller.startPushFlow();
            break;
        }
        case BannerKind::createVersionFailure:
            refuseNext(QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"), "POST");
            ASSERT_TRUE(controller.startCreateVersion(QStringLiteral("2.5")));
            break;
        }
        const QWidget* shown = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            shown = testsupport::shownChild<QWidget>(*frame(), banner.objectName);
            return shown && !controller.isBusy();
        })) << banner.name;
        ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle, std::chrono::seconds(10)));
    }

    // Every banner of the column dismissed, and what the failure left behind undone.
    void dismissAll()
    {
        for (const char* banner : {"pullErrorBanner", "pushErrorBanner", "createVersionBanner"}) {
            const QWidget* shown = testsupport::shownChild<QWidget>(*frame(), banner);
            QPushButton* dismiss =
                shown ? testsupport::shownButton<QPushButton>(*shown, "bannerDismissButton") : nullptr;
            if (!dismiss && shown)
                dismiss = testsupport::shownButton<QPushButton>(*shown, "createVersionDismissButton");
            if (!shown)
                continue;
            ASSERT_NE(dismiss, nullptr) << banner;
            ASSERT_TRUE(testsupport::click(dismiss)) << banner;
            ASSERT_TRUE(waitUntil([&] { return !testsupport::shownChild<QWidget>(*frame(), banner); })) << banner;
        }
        if (AppRecord* app = frame()->controller().app()) {
            for (Localization* listing : app->localizations())
                listing->setUnconfirmedPushAt(std::nullopt);
            root->context().save();
        }
        testsupport::settle();
    }

    void expectTheBannerHolds(const ColumnBanner& banner, const QString& name, QStringList& faults)
    {
        expectTheColumnHolds(name, faults);
        const QString in = QStringLiteral("%1 in a %2×%3 window: ").arg(name).arg(window->width()).arg(window->height());
        // A window grows for what its column holds only as far as its screen goes.
        if (!window->screen()->availableGeometry().contains(window->geometry()))
            faults << in + QStringLiteral("the window runs past its screen");
        const auto* content = frame()->findChild<DeferredContent*>();
        if (content && content->height() < content->minimumSizeHint().height())
            faults << in + QStringLiteral("the workspace is %1 px high, below its least of %2 px")
                               .arg(content->height()).arg(content->minimumSizeHint().height());
        const QWidget* shown = testsupport::shownChild<QWidget>(*frame(), banner.objectName);
        if (!shown) {
            faults << in + QStringLiteral("the banner is gone");
            return;
        }
        if (testsupport::shownPart(*shown).size() != shown->size())
            faults << in + QStringLiteral("the banner shows part of itself");
        for (const char* button : banner.buttons) {
            const auto* found = testsupport::shownButton<QPushButton>(*shown, button);
            if (!found || testsupport::shownPart(*found).size() != found->size())
                faults << in + QStringLiteral("%1 is not shown whole").arg(QLatin1String(button));
        }
        if (const QString text = messageProblem(*shown); !text.isEmpty())
            faults << in + text;
    }

    // The banner's message: whole in view, or scrolling up and down inside the banner; selectable. The line of the
    // create-version banner, shortened as every banner's line is, shows the whole in its tooltip.
    static QString messageProblem(const QWidget& banner)
    {
        if (const auto* line = banner.findChild<BannerText*>(QStringLiteral("bannerText"))) {
            if (line->isShortened() && line->toolTip().isEmpty())
                return QStringLiteral("the banner's line is shortened with no tooltip");
        }
        const auto* scroll = banner.findChild<QScrollArea*>(QStringLiteral("bannerMessageScroll"));
        const auto* message = banner.findChild<QLabel*>(QStringLiteral("bannerMessageLabel"));
        if (!scroll || !message)
            return QString();
        if (!(message->textInteractionFlags() & Qt::TextSelectableByMouse))
            return QStringLiteral("the message cannot be selected");
        const int needed = message->heightForWidth(message->width());
        if (message->height() < needed)
            return QStringLiteral("the message is %1 px high of the %2 px it needs").arg(message->height()).arg(needed);
        const QScrollBar* bar = scroll->verticalScrollBar();
        const bool whole = message->height() <= scroll->viewport()->height();
        if (!whole && !(bar->isVisible() && bar->maximum() >= message->height() - scroll->viewport()->height()))
            return QStringLiteral("the %1 px message shows %2 px and does not scroll to the rest")
                .arg(message->height()).arg(scroll->viewport()->height());
        if (scroll->viewport()->height() < message->fontMetrics().height())
            return QStringLiteral("the message shows %1 px, less than a line").arg(scroll->viewport()->height());
        return QString();
    }
};

TEST_P(WorkspaceColumnTest, NoPageScrollsSidewaysAndTheHeaderStaysInView)
{
    QStringList faults;
    walkEveryWorkspace([&](const QString& name) { expectTheColumnHolds(name, faults); });

    // Markets on its primary locale, the keyboard brought to its lowest field as Tab would.
    root->nav().setActiveView(AppView::markets);
    root->nav().setMarketsSelectedLocale(QStringLiteral("en-US"));
    testsupport::settle();
    const QWidget* card = testsupport::shownChild<QWidget>(*window, "localeSection_en-US");
    ASSERT_NE(card, nullptr);
    QWidget* lowest = nullptr;
    for (QWidget* field : card->findChildren<QWidget*>()) {
        const bool typed = qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field)
                           || qobject_cast<QTextEdit*>(field);
        if (typed && field->isVisible() && field->isEnabled()
            && (!lowest || field->mapTo(card, QPoint()).y() > lowest->mapTo(card, QPoint()).y()))
            lowest = field;
    }
    ASSERT_NE(lowest, nullptr);
    lowest->setFocus(Qt::TabFocusReason);
    expectTheColumnHolds(QStringLiteral("workspace-markets-lowest-field"), faults);
    EXPECT_EQ(testsupport::shownPart(*lowest).size(), lowest->size())
        << testsupport::clipped::where(lowest).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

TEST_P(WorkspaceColumnTest, EveryFailureLeavesTheWorkspaceItsLeast)
{
    QStringList faults;
    for (const ColumnBanner& banner : kColumnBanners) {
        if (banner.appStoreOnly && play())
            continue;
        ASSERT_NO_FATAL_FAILURE(show(banner)) << banner.name;
        walkEveryWorkspace([&](const QString& name) {
            expectTheBannerHolds(banner, QString::fromLatin1(banner.name) + u' ' + name, faults);
        });
        ASSERT_NO_FATAL_FAILURE(dismissAll()) << banner.name;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

std::vector<NarrowCase> columnCases()
{
    std::vector<NarrowCase> cases;
    for (const bool maximised : {true, false}) {
        for (const Storefront store : {Storefront::appStore, Storefront::playStore})
            cases.push_back({QSize(), store, Moment::rest, maximised});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, WorkspaceColumnTest, ::testing::ValuesIn(columnCases()),
                         [](const ::testing::TestParamInfo<NarrowCase>& info) {
                             return caseName(info.param).toStdString();
                         });

std::vector<NarrowCase> narrowCases()
{
    std::vector<NarrowCase> cases;
    for (const QSize size : {QSize(), QSize(960, 700), QSize(1100, 760)}) {
        for (const Storefront store : {Storefront::appStore, Storefront::playStore}) {
            for (const Moment moment : {Moment::rest, Moment::edited, Moment::pushing, Moment::overBudget})
                cases.push_back({size, store, moment});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, NarrowWindowTest, ::testing::ValuesIn(narrowCases()),
                         [](const ::testing::TestParamInfo<NarrowCase>& info) {
                             return caseName(info.param).toStdString();
                         });

// Typing in the long fields of every workspace on a small laptop's 960×700 screen and on a 1920×1080 screen drawn at
// 200 %, the window maximised and at its least: each field filled with 30 long lines, the caret taken to its end, its
// start and down line by line, then typed and pasted at: the caret stays in the part of its page that shows. The
// field stays where it stands in its page while a person types in it, a text typed past its budget and back
// included (the push it holds back says so above), and the focus ring leaves every field's first letters clear.
class TypingInViewTest : public NarrowWindowTest {
protected:
    // The layouts an edit or a key set off, run: they are posted, not timed.
    static void flush()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The window in front, where the keyboard is, as a person types in it.
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window; }));
    }

    // The multi-line fields `window` shows that a person types in.
    static QList<QAbstractScrollArea*> longFields(const QWidget& window)
    {
        QList<QAbstractScrollArea*> found;
        for (QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>()) {
            const auto* plain = qobject_cast<QPlainTextEdit*>(area);
            const auto* rich = qobject_cast<QTextEdit*>(area);
            const bool editable = (plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly());
            if (editable && area->isVisible() && area->isEnabled() && (area->focusPolicy() & Qt::TabFocus))
                found.append(area);
        }
        return found;
    }

    // Where `field` stands: its top in the page it stands in, and that page's top in the window. Neither changes
    // while a person types, unless the field itself is scrolled into view.
    static QPoint placeOf(const QWidget& field)
    {
        for (const QWidget* part = &field; part && !part->isWindow(); part = part->parentWidget()) {
            const QWidget* holder = part->parentWidget();
            const auto* page = holder ? qobject_cast<const QScrollArea*>(holder->parentWidget()) : nullptr;
            if (page && page->widget() == part)
                return {field.mapTo(part, QPoint(0, 0)).y(), page->viewport()->mapTo(field.window(), QPoint(0, 0)).y()};
        }
        return {field.mapTo(field.window(), QPoint(0, 0)).y(), 0};
    }

    // The height of each widget that stands above `field` in its page, by name: what moved it, when it moves.
    static QHash<QString, int> heightsAbove(const QWidget& field)
    {
        QHash<QString, int> heights;
        for (const QWidget* part = &field; part && !part->isWindow(); part = part->parentWidget()) {
            const QWidget* holder = part->parentWidget();
            if (!holder || qobject_cast<const QScrollArea*>(holder->parentWidget()))
                break;
            for (const QWidget* sibling : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (sibling != part && !sibling->isHidden() && sibling->geometry().bottom() < part->y())
                    heights.insert(testsupport::clipped::where(sibling), sibling->height());
            }
        }
        return heights;
    }

    // What of `before` changed height since, in words.
    static QString grewOrShrank(const QHash<QString, int>& before, const QHash<QString, int>& after)
    {
        QStringList changed;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (before.value(it.key(), -1) != it.value())
                changed << QStringLiteral("%1 %2→%3").arg(it.key()).arg(before.value(it.key(), -1)).arg(it.value());
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (!after.contains(it.key()))
                changed << QStringLiteral("%1 gone").arg(it.key());
        }
        return changed.join(QStringLiteral("; "));
    }

    static QString thirtyLongLines()
    {
        QStringList lines;
        for (int line = 1; line <= 30; ++line) {
            lines << QStringLiteral("Line %1: every tide of every harbour, offline, with the moon, the swell and the "
                                    "wind for the day ahead.")
                         .arg(line);
        }
        return lines.join(u'\n');
    }

    static void paste(QWidget& field, const QString& text, bool replacing)
    {
        QApplication::clipboard()->setText(text);
        if (replacing)
            QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    }

    // The keys of a person working in `field`, the caret looked for after each.
    void typeIn(QAbstractScrollArea& field, const QString& where, QStringList& faults)
    {
        const QString name = field.accessibleName().isEmpty() ? field.objectName() : field.accessibleName();
        const QString in = QStringLiteral("%1, %2 in a %3×%4 window: ")
                               .arg(where, name)
                               .arg(window->width())
                               .arg(window->height());
        const auto look = [&](const QString& step) {
            flush();
            if (const QString problem = testsupport::caretOutOfSight(field); !problem.isEmpty())
                faults << in + step + QStringLiteral(": ") + problem;
        };
        field.setFocus(Qt::TabFocusReason);
        flush();
        paste(field, thirtyLongLines(), true);
        testsupport::settle();
        look(QStringLiteral("30 lines pasted"));
        QTest::keyClick(&field, Qt::Key_Home, Qt::ControlModifier);
        look(QStringLiteral("Ctrl+Home"));
        for (int down = 1; down <= 30; ++down) {
            QTest::keyClick(&field, Qt::Key_Down);
            look(QStringLiteral("Down ×%1").arg(down));
        }
        QTest::keyClick(&field, Qt::Key_Home, Qt::ControlModifier);
        look(QStringLiteral("Ctrl+Home again"));
        QTest::keyClick(&field, Qt::Key_End, Qt::ControlModifier);
        look(QStringLiteral("Ctrl+End"));
        // Typing at the end: new lines below the last, each in view, and the field where it stood.
        const QPoint place = placeOf(field);
        for (int line = 0; line < 3; ++line) {
            QTest::keyClick(&field, Qt::Key_Return);
            look(QStringLiteral("Return ×%1 at the end").arg(line + 1));
            QTest::keyClicks(&field, QStringLiteral("Low water"));
            look(QStringLiteral("a word typed on a new line"));
            if (placeOf(field) != place) {
                faults << in + QStringLiteral("the field moved from %1 to %2 in its page (the page from %3 to %4) "
                                              "while typed in")
                                   .arg(place.x()).arg(placeOf(field).x()).arg(place.y()).arg(placeOf(field).y());
            }
        }
        // And 30 lines pasted at the start, which leave the caret after them.
        QTest::keyClick(&field, Qt::Key_Home, Qt::ControlModifier);
        paste(field, thirtyLongLines() + u'\n', false);
        testsupport::settle();
        look(QStringLiteral("30 lines pasted at the start"));
    }

    // Each field of the open card of `locale` that counts against a budget, typed from one short of it to one past it
    // and back. A locale other than the primary is out of sync with it when its first key comes, and no longer after.
    void crossEveryBudget(const QString& where, const char* locale, QStringList& faults)
    {
        const std::string cardName = std::string("localeSection_") + locale;
        const QWidget* card = testsupport::shownChild<QWidget>(*window, cardName.c_str());
        ASSERT_NE(card, nullptr) << where.toStdString() << " " << locale;
        // A card the walk left closed opens as a person opens it, by its header.
        const auto* section = qobject_cast<const LocaleSection*>(card);
        ASSERT_NE(section, nullptr) << where.toStdString();
        // Brought into view first: a list opens only the cards near what it shows.
        for (QWidget* holder = card->parentWidget(); holder; holder = holder->parentWidget()) {
            if (auto* page = qobject_cast<QScrollArea*>(holder)) {
                page->verticalScrollBar()->setValue(card->mapTo(page->widget(), QPoint(0, 0)).y());
                testsupport::settle();
                break;
            }
        }
        if (!section->isExpanded()) {
            QWidget* header = card->findChild<QWidget*>(QStringLiteral("header"));
            ASSERT_NE(header, nullptr) << where.toStdString();
            QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
            testsupport::settle();
        }
        // Out of sync with the edited primary, until its own first key.
        if (QLatin1String(locale) != QLatin1String("en-US")) {
            EXPECT_NE(testsupport::shownChild<QWidget>(*card, "outOfSyncNotice"), nullptr) << where.toStdString();
        }
        int crossed = 0;
        for (CountedTextInput* input : card->findChildren<CountedTextInput*>()) {
            if (!input->isVisible() || input->limit() <= 0)
                continue;
            QWidget* field = input->findChild<QLineEdit*>(QStringLiteral("textField"));
            if (!field)
                field = input->findChild<QTextEdit*>(QStringLiteral("textEditor"));
            if (!field || !field->isEnabled())
                continue;
            const QString in = QStringLiteral("%1, %2 typed across its budget of %3 in a %4×%5 window: ")
                                   .arg(where, input->label()->text())
                                   .arg(input->limit())
                                   .arg(window->width())
                                   .arg(window->height());
            QString nearly;
            while (nearly.size() < input->limit())
                nearly += QStringLiteral("tide ");
            nearly = nearly.left(int(input->limit()) - 1);
            if (nearly.endsWith(u' '))
                nearly[nearly.size() - 1] = u'x';
            field->setFocus(Qt::TabFocusReason);
            flush();
            const QPoint unedited = placeOf(*field);
            const QHash<QString, int> above = heightsAbove(*field);
            paste(*field, nearly, true);
            testsupport::settle();
            if (placeOf(*field) != unedited) {
                faults << in + QStringLiteral("the field moved from %1 to %2 in its page (the page from %3 to %4) as "
                                              "text was pasted over it: %5")
                                   .arg(unedited.x()).arg(placeOf(*field).x()).arg(unedited.y()).arg(placeOf(*field).y())
                                   .arg(grewOrShrank(above, heightsAbove(*field)));
            }
            QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
            flush();
            const QPoint place = placeOf(*field);
            const auto stays = [&](const QString& step) {
                flush();
                if (placeOf(*field) != place) {
                    const QPoint now = placeOf(*field);
                    faults << in + step
                                  + QStringLiteral(": the field moved from %1 to %2 in its page (the page from %3 to %4)")
                                        .arg(place.x()).arg(now.x()).arg(place.y()).arg(now.y());
                }
            };
            QTest::keyClick(field, Qt::Key_A);
            stays(QStringLiteral("at its budget"));
            QTest::keyClick(field, Qt::Key_B);
            stays(QStringLiteral("one past it"));
            QTest::keyClick(field, Qt::Key_Backspace);
            stays(QStringLiteral("back at its budget"));
            QTest::keyClick(field, Qt::Key_Backspace);
            stays(QStringLiteral("one short again"));
            ++crossed;
        }
        EXPECT_GE(crossed, play() ? 2 : 4) << where.toStdString() << ": the budgeted fields were not found";
    }
};

TEST_P(TypingInViewTest, TheCaretStaysInSightAndTheFieldStaysPut)
{
    ASSERT_NO_FATAL_FAILURE(activate());
    QStringList faults;
    // Each field once, wherever it shows first: the same text shows again in the views that follow.
    QSet<QString> typed;
    walkEveryWorkspace([&](const QString& name) {
        testsupport::settle();
        if (name == QLatin1String("workspace-markets-en-US"))
            crossEveryBudget(name, "en-US", faults);
        if (name == QLatin1String("workspace-markets-all"))
            crossEveryBudget(name, "de-DE", faults);
        for (QAbstractScrollArea* field : longFields(*window)) {
            const QString which = testsupport::clipped::where(field);
            const QString key = which.section(u'/', -3);
            if (typed.contains(key))
                continue;
            typed.insert(key);
            typeIn(*field, name, faults);
        }
    });
    // At least Markets' long fields and, for an App Store app, the release notes.
    EXPECT_GE(typed.size(), play() ? 1 : 3);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

TEST_P(TypingInViewTest, TheFocusRingLeavesEveryFieldsTextClear)
{
    ASSERT_NO_FATAL_FAILURE(activate());
    QStringList faults;
    int looked = 0;
    walkEveryWorkspace([&](const QString& name) {
        testsupport::settle();
        for (QAbstractScrollArea* field : longFields(*window)) {
            field->setFocus(Qt::TabFocusReason);
            flush();
            const QWidget* ring = field->findChild<QWidget*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
            const QString in = name + QStringLiteral(", ") + field->objectName() + QStringLiteral(": ");
            if (!ring || !ring->isVisible()) {
                faults << in + QStringLiteral("no focus ring");
                continue;
            }
            ++looked;
            auto* rich = qobject_cast<QTextEdit*>(field);
            auto* plain = qobject_cast<QPlainTextEdit*>(field);
            QTextCursor start = rich ? rich->textCursor() : plain->textCursor();
            start.setPosition(0);
            const QRect caret = rich ? rich->cursorRect(start) : plain->cursorRect(start);
            const QRect firstLetter(field->viewport()->mapTo(field, caret.topLeft()),
                                    QSize(field->fontMetrics().averageCharWidth(), caret.height()));
            const QRegion band = QRegion(ring->mask()).translated(ring->pos());
            if (band.intersects(firstLetter)) {
                faults << in + QStringLiteral("the ring over the %1×%2 field's edge covers its first letter at %3,%4")
                                   .arg(field->width())
                                   .arg(field->height())
                                   .arg(firstLetter.x())
                                   .arg(firstLetter.y());
            }
        }
    });
    EXPECT_GT(looked, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

std::vector<NarrowCase> typingCases()
{
    std::vector<NarrowCase> cases;
    for (const bool maximised : {true, false}) {
        for (const Storefront store : {Storefront::appStore, Storefront::playStore})
            cases.push_back({QSize(), store, Moment::rest, maximised});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, TypingInViewTest, ::testing::ValuesIn(typingCases()),
                         [](const ::testing::TestParamInfo<NarrowCase>& info) {
                             return caseName(info.param).toStdString();
                         });

} // namespace
