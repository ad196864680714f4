// The error lines of the program's sheets, in a main window at its least size and at a laptop's 1280×800, on a
// 1280×800 screen: a server's long refusal, provoked through the loopback stores, shows whole in the sheet that
// asked (wrapped anywhere, scrolling inside the sheet when long, selectable, inside the sheet and the screen); and
// every error line of every sheet the program opens, filled with such a message, does the same, is said to a screen
// reader, and leaves every field and button of its sheet its height, while it shows and once it is gone.
#include "app/OneAppProgramTest.h"
#include "app/SheetWalk.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "nav/FrameSheet.h"
#include "support/Click.h"
#include "support/AccessibilityEvents.h"
#include "support/ClippedText.h"
#include "support/FakeGoogle.h"
#include "support/FakeOpenRouter.h"
#include "support/HandBuiltMessages.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/ErrorLine.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// The title of a refusal as long as the one that was cut: 444 characters, ending in the words the cut one ended
// in, with an address and a request's id of 120 letters and digits that no line can break between.
QString longTitle()
{
    QString id;
    for (int i = 0; i < 120; ++i)
        id += QChar(QLatin1Char("0123456789abcdef"[(i * 7) % 16]));
    QString title = QStringLiteral("The localization cannot be changed in the state its version is in "
                                   "(https://appstoreconnect.example.com/apps/1234567890/ios/version/inflight); "
                                   "request %1 was refused; ").arg(id);
    const QString ending = QStringLiteral("Pushed to App Store");
    const QString filler = QStringLiteral("wait until the review ends. ");
    while (title.size() + filler.size() + ending.size() <= 444)
        title += filler;
    return title + QString(444 - title.size() - ending.size(), u'.') + ending;
}

// What the refusal goes on to say after such a title: as long again, and then some, in words that end it.
QString longDetail()
{
    return longTitle() + QStringLiteral(" — ") + longTitle() + QStringLiteral(" Try again once the review has ended.");
}

// What a client makes of a refusal with such a title and detail: "HTTP 409: " and all it says.
QString longMessage()
{
    return QStringLiteral("HTTP 409: ") + longTitle() + QStringLiteral(": ") + longDetail();
}

QString said(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where `widget` stands in `sheet`, once every scroll area it is in has brought it into view; and how much of
// it the widgets it stands in leave to be seen.
QRect shownPart(QWidget* widget, QWidget* sheet)
{
    for (QWidget* w = widget->parentWidget(); w && w != sheet; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(widget, 0, 0);
    }
    QRect part = widget->rect();
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        part &= QRect(-widget->mapTo(w, QPoint()), w->size());
        if (w == sheet)
            break;
    }
    return part;
}

// What is wrong with how `widget` (a label or a text view) shows its text: a line wider than it, more lines than it
// shows and cannot scroll to, text the user cannot select. Empty when it shows the text whole.
QString textProblem(const QWidget* widget)
{
    if (const auto* view = qobject_cast<const QTextEdit*>(widget)) {
        const QTextDocument* shown = view->document();
        const QSize room = view->viewport()->size();
        const QSizeF needed = shown->size();
        QString problem;
        if (needed.width() > room.width() + 1)
            problem += QStringLiteral(" a line %1 wide in %2;").arg(needed.width()).arg(room.width());
        const QScrollBar* bar = view->verticalScrollBar();
        const bool scrolls = bar->isVisibleTo(view) && bar->maximum() + bar->pageStep() + 1 >= needed.height();
        if (needed.height() > room.height() + 1 && !scrolls)
            problem += QStringLiteral(" %1 px of text in %2 px with no way to scroll;").arg(needed.height()).arg(room.height());
        // Scrolling is for a long message, not for one its sheet squeezed: at least three lines show.
        const int least = std::min(int(needed.height()), 3 * view->fontMetrics().lineSpacing());
        if (room.height() + 1 < least)
            problem += QStringLiteral(" only %1 px of it shows;").arg(room.height());
        if (!(view->textInteractionFlags() & Qt::TextSelectableByMouse))
            problem += QStringLiteral(" not selectable;");
        return problem;
    }
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label)
        return QStringLiteral(" is no label or text view;");
    QString problem;
    // Laid out as the label lays it out: between words only.
    QTextDocument layout;
    layout.setDefaultFont(label->font());
    layout.setDocumentMargin(0);
    QTextOption option = layout.defaultTextOption();
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setDefaultTextOption(option);
    layout.setPlainText(label->text());
    const QRect room = label->contentsRect();
    if (label->wordWrap())
        layout.setTextWidth(room.width());
    if (layout.idealWidth() > room.width() + 1)
        problem += QStringLiteral(" a line %1 wide in %2;").arg(layout.idealWidth()).arg(room.width());
    if (layout.size().height() > room.height() + 2)
        problem += QStringLiteral(" %1 px of text in %2 px;").arg(layout.size().height()).arg(room.height());
    if (!(label->textInteractionFlags() & Qt::TextSelectableByMouse))
        problem += QStringLiteral(" not selectable;");
    return problem;
}

const QString kUnsaid = QStringLiteral("no shown label or text view says it");

// What is wrong with how `sheet` shows the message that contains `needle`: which widget shows it, whether that
// lies inside the sheet with nothing of it cut by what holds it, whether it shows the text whole, and whether the
// sheet lies inside its screen. Empty when all is well.
QString messageProblem(QWidget* sheet, const QString& needle)
{
    QWidget* shown = nullptr;
    for (QWidget* widget : sheet->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* view = qobject_cast<const QTextEdit*>(widget);
        if (widget->isVisible() && ((label && label->text().contains(needle))
                                    || (view && view->toPlainText().contains(needle))))
            shown = widget;
    }
    if (!shown)
        return kUnsaid;
    QString problem = textProblem(shown);
    const QRect inSheet(shown->mapTo(sheet, QPoint()), shown->size());
    if (!sheet->rect().contains(inSheet))
        problem += QStringLiteral(" at %1, past the sheet's %2;").arg(said(inSheet), said(sheet->rect()));
    const QRect part = shownPart(shown, sheet);
    if (part != shown->rect())
        problem += QStringLiteral(" only %1 of its %2 in view;").arg(said(part), said(shown->rect()));
    if (const QScreen* screen = sheet->screen(); screen && !screen->availableGeometry().contains(sheet->frameGeometry()))
        problem += QStringLiteral(" the sheet at %1 leaves the screen's %2;")
                       .arg(said(sheet->frameGeometry()), said(screen->availableGeometry()));
    return problem.isEmpty() ? QString() : testsupport::clipped::where(shown) + u':' + problem;
}

// Whether a screen reader was told, as an alert raised by `line` itself, a message that contains `needle`.
bool alerted(const testsupport::AccessibilityEvents& reader, const QWidget* line, const QString& needle)
{
    const QList<testsupport::AccessibilityEvents::Event> alerts = reader.ofType(QAccessible::Alert);
    return std::any_of(alerts.cbegin(), alerts.cend(), [&](const testsupport::AccessibilityEvents::Event& event) {
        return event.object == line && event.role == QAccessible::AlertMessage && event.name.contains(needle);
    });
}

// The height of each field and button shown in `sheet`: what a message must not squeeze.
QHash<const QWidget*, int> controlHeights(const QWidget* sheet)
{
    QHash<const QWidget*, int> heights;
    for (const QWidget* widget : sheet->findChildren<QWidget*>()) {
        if (widget->isVisible()
            && (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
                || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractButton*>(widget)))
            heights.insert(widget, widget->height());
    }
    return heights;
}

// Each control of `before` still shown in `sheet` that is less tall than it was.
QStringList squeezed(const QWidget* sheet, const QHash<const QWidget*, int>& before)
{
    QStringList found;
    const QHash<const QWidget*, int> now = controlHeights(sheet);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (now.contains(it.key()) && now.value(it.key()) < it.value())
            found << QStringLiteral("%1 from %2 to %3 px")
                         .arg(testsupport::clipped::where(it.key()))
                         .arg(it.value())
                         .arg(now.value(it.key()));
    }
    return found;
}

// A window size as the shots' names say it: "least" for an empty one.
QString sizeName(const QSize& size)
{
    return size.isEmpty() ? QStringLiteral("least") : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// An empty size stands for the main window's least.
class SheetErrorLinesTest : public OneAppProgramTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        // A Google Play account, so that "Add Google Play app" opens its sheet.
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        tides->setAppBrief(QStringLiteral("Tide times for sailors and anglers, offline."));
        for (const char* code : {"en-US", "de-DE"}) {
            auto* listing = seed.insert(std::make_unique<Localization>(
                QString::fromLatin1(code), QStringLiteral("Tide Tables"), QStringLiteral("High and low water"),
                QString(), QStringLiteral("Know every tide of every harbour, offline."), QString(), QString(),
                std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
            listing->setApp(tides);
            if (listing->locale() == QStringLiteral("de-DE"))
                listing->setAscInfoLocalizationId(QStringLiteral("info-de-DE"));
        }
        for (int panel = 0; panel < 2; ++panel)
            seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel))
                ->setHeadline(QStringLiteral("Every tide, offline"));
        seed.save();
        start(std::move(container), GetParam());
        testsupport::settle();
    }

    WorkspaceFrameView* page() const { return window->findChild<WorkspaceFrameView*>(); }
    template<class Button>
    Button* awaitButton(const char* name) const
    {
        Button* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = testsupport::shownButton<Button>(*window, name)) != nullptr; },
                              std::chrono::seconds(10)))
            << name;
        return found;
    }
    static void close(QWidget* shown) { testsupport::closeShown(shown); }
    // The delete button of Markets' card of `code`, with every locale's card shown.
    QAbstractButton* removeButtonOf(const char* code)
    {
        root->nav().setActiveView(AppView::markets);
        if (QAbstractButton* all = awaitButton<QAbstractButton>("allLocalesButton")) {
            EXPECT_TRUE(testsupport::click(all));
        }
        const QString name = QStringLiteral("localeSection_") + QString::fromLatin1(code);
        QWidget* card = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget* candidate : window->findChildren<QWidget*>(name)) {
                if (candidate->isVisible())
                    card = candidate;  // a workspace shown before may still be kept, hidden
            }
            return card != nullptr;
        }));
        testsupport::settle();
        return card ? card->findChild<QAbstractButton*>(QStringLiteral("removeButton")) : nullptr;
    }

    fake::FakeGoogle google;
};

// A store's refusal of some 1,400 characters, in each sheet that asks a store for something: the sheet shows all of
// it to its last words, wrapped inside its width (a run with no break in it too), scrolling inside the sheet when it
// is long, selectable, and the sheet stays inside the screen.
using RefusalTest = SheetErrorLinesTest;

TEST_P(RefusalTest, AStoresLongRefusalShowsWholeInTheSheetThatAsked)
{
    const auto ascRefusal = [] {
        return fake::FakeAppStoreConnect::errorReply(409, QStringLiteral("STATE_ERROR"), longTitle(), longDetail());
    };
    struct Refusal {
        const char* name;
        // Arms the loopback store, opens the sheet and makes it ask; gives the sheet.
        std::function<QWidget*()> provoke;
    };
    const Refusal refusals[] = {
        {"locale-removal", [&]() -> QWidget* {
             asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"), ascRefusal());
             QAbstractButton* remove = removeButtonOf("de-DE");
             QWidget* sheet = remove ? testsupport::openedBy([remove] { EXPECT_TRUE(testsupport::click(remove)); })
                                     : nullptr;
             if (sheet) {
                 QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("confirmationField")),
                                  QStringLiteral("de-DE"));
                 EXPECT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("deleteButton"))));
             }
             return sheet;
         }},
        {"create-version", [&]() -> QWidget* {
             asc.answerNth(1, "POST", QStringLiteral("/v1/appStoreVersions"), ascRefusal());
             WorkspaceFrameView* frame = page();
             QWidget* sheet =
                 testsupport::openedBy([frame] { frame->controller().presentSheet(FrameSheet::createVersion); });
             if (sheet) {
                 auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("versionField"));
                 field->selectAll();
                 QTest::keyClicks(field, QStringLiteral("9.0"));
                 EXPECT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("createButton"))));
             }
             return sheet;
         }},
        {"add-play-app", [&]() -> QWidget* {
             const QJsonObject error{{QStringLiteral("code"), 409}, {QStringLiteral("message"), longDetail()},
                                     {QStringLiteral("status"), QStringLiteral("FAILED_PRECONDITION")}};
             google.answerNth(1, fake::Reply::json(409, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}})));
             QAbstractButton* add = awaitButton<QAbstractButton>("addPlayAppButton");
             QWidget* sheet = add ? testsupport::openedBy([add] { EXPECT_TRUE(testsupport::click(add)); }) : nullptr;
             if (sheet) {
                 QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("packageNameField")),
                                  QStringLiteral("com.example.garden"));
                 EXPECT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("addButton"))));
             }
             return sheet;
         }},
        {"generate-listing", [&]() -> QWidget* {
             const QJsonObject error{{QStringLiteral("message"), longDetail()}, {QStringLiteral("code"), 409}};
             openRouter.answerChats([error](const fake::CapturedChat&) -> std::optional<fake::Reply> {
                 return fake::Reply::json(409, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}));
             });
             root->nav().setActiveView(AppView::markets);
             QPushButton* generate = awaitButton<QPushButton>("generateButton");
             QWidget* sheet =
                 generate ? testsupport::openedBy([generate] { EXPECT_TRUE(testsupport::click(generate)); }) : nullptr;
             QPushButton* run = nullptr;
             if (sheet && waitUntil([&] { return (run = testsupport::shownButton<QPushButton>(*sheet, "primaryButton")); })) {
                 EXPECT_TRUE(testsupport::click(run));
             }
             return sheet;
         }},
    };
    // The end of the refusal, well past its first 500 characters.
    const QString needle = longDetail().right(60);
    const testsupport::AccessibilityOn accessibility;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(std::string(refusal.name) + " at " + sizeName(GetParam()).toStdString());
        const testsupport::AccessibilityEvents reader;
        QWidget* sheet = refusal.provoke();
        ASSERT_NE(sheet, nullptr) << "the sheet did not open";
        ASSERT_TRUE(waitUntil([&] { return messageProblem(sheet, needle) != kUnsaid; }))
            << "the sheet never showed the refusal";
        testsupport::settle();
        // Told to a screen reader by the error line that shows it, as the person waits on the sheet.
        bool told = false;
        for (const ErrorLine* line : sheet->findChildren<ErrorLine*>())
            told = told || (line->isVisible() && line->text().contains(needle) && alerted(reader, line, needle));
        EXPECT_TRUE(told) << "no error line said the refusal to a screen reader";
        testsupport::shoot(sheet, QStringLiteral("sheet-refusal-%1-%2.png").arg(QString::fromLatin1(refusal.name), sizeName(GetParam())));
        EXPECT_EQ(messageProblem(sheet, needle), QString());
        close(sheet);
    }
}

// Every error line the program shows in a sheet, met by the walk that opens every sheet a person can open from the
// window (and the sheets those open), in a main window of the test's size.
class EveryErrorLineTest : public sheetwalk::SheetProgramTest, public ::testing::WithParamInterface<QSize> {
protected:
    QSize windowSize() const override { return GetParam(); }

    // Fills each error line of `sheet` with the long message in turn, shown where it stands (what holds it shown,
    // the page of a stack it is on brought forward), and checks it: the message shows whole, and no field or
    // button of the sheet gives up height to it, neither while it shows nor once it is gone, when the sheet asks
    // for no more height than before. Then puts the sheet back as it was.
    void checkErrorLines(QWidget* sheet, const QString& name)
    {
        const QList<ErrorLine*> lines = sheet->findChildren<ErrorLine*>();
        for (ErrorLine* line : lines) {
            SCOPED_TRACE(testsupport::clipped::where(line).toStdString());
            const QString before = line->text();
            const int leastBefore = sheet->minimumHeight();
            const QHash<const QWidget*, int> heightsBefore = controlHeights(sheet);
            QList<QWidget*> shownHere;
            QList<std::pair<QStackedWidget*, int>> pages;
            for (QWidget* w = line; w && w != sheet; w = w->parentWidget()) {
                if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()); stack && stack->currentWidget() != w) {
                    pages.append({stack, stack->currentIndex()});
                    stack->setCurrentWidget(w);
                }
                if (w->isHidden()) {
                    w->show();
                    shownHere.append(w);
                }
            }
            // Heard as a screen reader hears it, with the platform's accessibility on while the message shows.
            const testsupport::AccessibilityOn accessibility;
            const testsupport::AccessibilityEvents reader;
            line->setText(longMessage());
            testsupport::settle();
            EXPECT_TRUE(alerted(reader, line, longDetail().right(60)))
                << name.toStdString() << ": not said to a screen reader";
            testsupport::shoot(sheet, QStringLiteral("sheet-error-line-%1-%2-%3.png")
                                          .arg(name, line->objectName(), sizeName(GetParam())));
            EXPECT_EQ(messageProblem(sheet, longDetail().right(60)), QString()) << name.toStdString();
            EXPECT_EQ(squeezed(sheet, heightsBefore), QStringList()) << name.toStdString() << " with the message";
            ++checked;
            line->setText(before);
            for (QWidget* w : std::as_const(shownHere))
                w->hide();
            for (const auto& [stack, index] : std::as_const(pages))
                stack->setCurrentIndex(index);
            testsupport::settle();
            EXPECT_EQ(squeezed(sheet, heightsBefore), QStringList()) << name.toStdString() << " once it is gone";
            EXPECT_LE(sheet->minimumHeight(), leastBefore) << name.toStdString() << " once it is gone";
        }
    }

    int checked = 0;
};

TEST_P(EveryErrorLineTest, EveryErrorLineOfEverySheetShowsALongMessageWhole)
{
    QStringList sheets;
    sheetwalk::walkEverySheet(*this, [&](sheetwalk::Visit& visit) {
        SCOPED_TRACE(visit.name.toStdString());
        const int before = checked;
        EXPECT_EQ(testsupport::handbuilt::errorLabels(visit.sheet), QStringList()) << "not ErrorLines";
        checkErrorLines(visit.sheet, QStringLiteral("%1-%2").arg(sheets.size() + 1).arg(visit.sheet->objectName()));
        sheets.append(QStringLiteral("%1 (%2)").arg(visit.name).arg(checked - before));
    });
    std::fprintf(stderr, "%d error lines in %lld sheets at %s:\n  %s\n", checked, qlonglong(sheets.size()),
                 qPrintable(sizeName(GetParam())), qPrintable(sheets.join(QStringLiteral("\n  "))));
    EXPECT_GT(checked, 0) << "the walk met no error line";
}

std::string windowName(const ::testing::TestParamInfo<QSize>& info)
{
    return info.param.isEmpty()
               ? std::string("Least")
               : QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, RefusalTest, ::testing::Values(QSize(), QSize(1280, 800)), windowName);
INSTANTIATE_TEST_SUITE_P(Windows, EveryErrorLineTest, ::testing::Values(QSize(), QSize(1280, 800)), windowName);

} // namespace
