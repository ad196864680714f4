#include "ui/widgets/Banner.h"

#include "support/AccessibilityEvents.h"
#include "support/AllSaid.h"
#include "support/ElidedText.h"
#include "support/ShownText.h"
#include "support/ToolTips.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ErrorLine.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString bannerRepeat(const QString& unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

struct BannerCase {
    const char* name;
    QString text;
    bool whole;  // short enough for the banner
};

// A banner with a button, as the snapshots sheet has, in a pane of a given width: whatever its text, the banner
// keeps to the pane, shows at most two lines of text and either the whole text or its beginning and "…", breaking
// only between whole characters; a shortened text is whole in the tooltip.
TEST(BannerTest, ItsTextKeepsInsideThePaneWholeOrEndingInAnEllipsis)
{
    const QList<BannerCase> cases{
        {"a short message", QStringLiteral("Snapshot 'Before launch' saved."), true},
        {"a 300-letter name", QStringLiteral("Snapshot '%1' saved.").arg(bannerRepeat(QStringLiteral("S"), 300)), false},
        {"a sentence", bannerRepeat(QStringLiteral("Restored the snapshot into every locale. "), 12), false},
        {"family emoji", bannerRepeat(QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 200), false},
        {"combining accents", bannerRepeat(QStringLiteral("e\u0301\u0323"), 300), false},
        {"a right-to-left name", bannerRepeat(QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), 80), false},
    };
    for (const int paneWidth : {320, 600}) {
        for (const BannerCase& c : cases) {
            const std::string where = std::string(c.name) + " in " + std::to_string(paneWidth) + " px";
            QWidget pane;
            auto* column = new QVBoxLayout(&pane);
            auto* banner = new Banner({ColorRole::Green, 0.08, ColorRole::Green, 0, 0}, &pane);
            banner->addAction(new QPushButton(QStringLiteral("Review in Markets"), banner), Qt::AlignVCenter);
            banner->setMessage(QStringLiteral("checkmark.circle.fill"), c.text, ColorRole::Green);
            column->addWidget(banner);
            column->addStretch(1);
            pane.resize(paneWidth, 400);
            pane.show();
            QCoreApplication::processEvents();
            pane.layout()->activate();

            EXPECT_LE(pane.minimumSizeHint().width(), 320) << where;
            EXPECT_TRUE(pane.rect().contains(banner->geometry())) << where;
            BannerText* text = banner->textLabel();
            const QList<testsupport::elided::PaintedLine> lines = testsupport::elided::paintedLines(text);
            EXPECT_LE(lines.size(), 2) << where;
            QString shown;
            for (const testsupport::elided::PaintedLine& line : lines) {
                EXPECT_LE(line.width, text->width() + 1) << where;
                shown += line.text;
            }
            shown = testsupport::withoutSpaces(shown);
            const QString whole = testsupport::withoutSpaces(c.text);
            if (shown == whole) {
                EXPECT_TRUE(text->toolTip().isEmpty()) << where;
                continue;
            }
            EXPECT_FALSE(c.whole && paneWidth == 600) << where << ": " << shown.toStdString();
            ASSERT_TRUE(testsupport::showsWholeOrBeginning(shown, whole)) << where << ": " << shown.toStdString();
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, whole);
            graphemes.setPosition(shown.size() - 1);  // where the "…" begins
            EXPECT_TRUE(graphemes.isAtBoundary()) << where;
            EXPECT_EQ(testsupport::withoutSpaces(apptest::shownToolTip(text->toolTip())), whole) << where;
            EXPECT_EQ(banner->text(), c.text) << where;
        }
    }
}

// Its height follows its width: a narrower banner takes its second line, and the layout gives it the room.
TEST(BannerTest, ItsHeightFollowsTheLinesItShows)
{
    QWidget pane;
    auto* column = new QVBoxLayout(&pane);
    auto* banner = new Banner({ColorRole::Green, 0.08, ColorRole::Green, 0, 0}, &pane);
    banner->setMessage(QStringLiteral("checkmark.circle.fill"),
                       bannerRepeat(QStringLiteral("Restored the snapshot into every locale. "), 3), ColorRole::Green);
    column->addWidget(banner);
    column->addStretch(1);
    pane.resize(1200, 400);
    pane.show();
    pane.layout()->activate();
    const int oneLine = banner->textLabel()->height();
    pane.resize(300, 400);
    pane.layout()->activate();
    EXPECT_GT(banner->textLabel()->height(), oneLine);
    EXPECT_EQ(testsupport::elided::paintedLines(banner->textLabel()).size(), 2);
}

// A banner that floats over a pane, in no layout, is sized from its hint before it first shows: a text set while
// it has never been shown gives it the hint and height of a banner made with that text, not of its empty start.
TEST(BannerTest, ItsMeasuresFollowItsTextBeforeItFirstShows)
{
    QWidget pane;
    pane.resize(800, 200);
    pane.show();
    const auto floating = [&pane](const QString& text) {
        auto* banner = new Banner({ColorRole::Green, 0.16, ColorRole::Green, 0.45, 11}, &pane);
        banner->addAction(new QPushButton(QStringLiteral("Review in Markets"), banner), Qt::AlignVCenter);
        banner->setMessage(QStringLiteral("checkmark.circle.fill"), text, ColorRole::Green);
        banner->hide();
        return banner;
    };
    const QString text = QStringLiteral("Added 3 keywords to English (United States)");
    Banner* changed = floating(QString());
    ASSERT_GT(changed->sizeHint().width(), 0);  // measured empty first, as a card places its banner when it is made
    changed->setText(text);
    const Banner* made = floating(text);
    EXPECT_EQ(changed->sizeHint(), made->sizeHint());
    EXPECT_EQ(changed->heightForWidth(160), made->heightForWidth(160));
}

// A notice that shows by itself (a banner a failure or a run puts up, the line a sheet's run ends with) is said to a
// screen reader as an alert, as the waiting quit's message is: when it shows, when its words change while it shows,
// and again when it shows again; not for words it already said, nor while it is hidden. Banner and ErrorLine alike.
TEST(BannerTest, ANoticeThatShowsByItselfIsSaidAsAnAlert)
{
    const testsupport::AccessibilityOn accessibility;
    struct Notice {
        const char* kind;
        std::function<QWidget*(QWidget& parent)> make;
        std::function<void(QWidget& notice, const QString& text)> say;
    };
    const Notice notices[] = {
        {"Banner",
         [](QWidget& parent) { return new Banner({ColorRole::Red, 0.08, ColorRole::Red, 0, 0}, &parent); },
         [](QWidget& notice, const QString& text) { static_cast<Banner&>(notice).setText(text); }},
        {"ErrorLine", [](QWidget& parent) { return new ErrorLine(&parent); },
         [](QWidget& notice, const QString& text) { static_cast<ErrorLine&>(notice).setText(text); }},
    };
    for (const Notice& n : notices) {
        SCOPED_TRACE(n.kind);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* notice = n.make(window);
        column->addWidget(notice);
        n.say(*notice, QStringLiteral("Push under way"));
        notice->hide();
        QString words = QStringLiteral("Push under way");
        accessibility::announceWhenShown(*notice, [&words] { return words; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const testsupport::AccessibilityEvents reader;
        const auto alerts = [&reader] {
            QStringList said;
            for (const testsupport::AccessibilityEvents::Event& event : reader.ofType(QAccessible::Alert)) {
                EXPECT_EQ(event.role, QAccessible::AlertMessage);
                said.append(event.name);
            }
            return said;
        };
        const auto settle = [] {
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
        };
        settle();
        EXPECT_EQ(alerts(), QStringList());  // hidden: nothing said
        notice->show();
        settle();
        EXPECT_EQ(alerts(), QStringList{QStringLiteral("Push under way")});
        n.say(*notice, QStringLiteral("Push under way"));  // the same words again
        settle();
        EXPECT_EQ(alerts().size(), 1);
        words = QStringLiteral("Couldn't push German (Germany)");
        n.say(*notice, words);
        settle();
        EXPECT_EQ(alerts().value(1), words);
        notice->hide();
        notice->show();
        settle();
        EXPECT_EQ(alerts().value(2), words);
        EXPECT_EQ(alerts().size(), 3);
        EXPECT_EQ(notice->accessibleName(), words);
    }
}

// Said once for each change: not again when a pane or a window around it hides it and shows it again (a relayout, a
// toolbar swapped for its compact form with a notice of its own that stands for the same one), nor twice when two
// notices show the same words at once; a hint under a field is said once for what it says, however often typing
// hides it and shows it again, while a notice taken down itself is news again when it comes back.
TEST(BannerTest, ANoticeIsSaidOncePerChange)
{
    const testsupport::AccessibilityOn accessibility;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* pane = new QWidget(&window);
    auto* wide = new QWidget(&window);
    auto* compact = new QWidget(&window);
    for (QWidget* part : {pane, wide, compact}) {
        new QVBoxLayout(part);
        column->addWidget(part);
    }
    const auto banner = [](QWidget* in, const char* name) {
        auto* made = new Banner({ColorRole::Red, 0.08, ColorRole::Red, 0, 0}, in);
        made->setObjectName(QString::fromLatin1(name));
        in->layout()->addWidget(made);
        return made;
    };
    Banner* failure = banner(pane, "failure");
    Banner* echo = banner(pane, "echo");
    Banner* hint = banner(pane, "hint");
    Banner* wideChip = banner(wide, "chip");
    Banner* compactChip = banner(compact, "chip");
    QObject frame;
    for (Banner* notice : {failure, echo})
        accessibility::announceWhenShown(*notice, [notice] { return notice->text(); });
    accessibility::announceWhenShown(*hint, [hint] { return hint->text(); }, accessibility::Say::newWords);
    for (Banner* chip : {wideChip, compactChip}) {
        accessibility::announceWhenShown(*chip, [chip] { return chip->text(); }, accessibility::Say::eachShowing,
                                         &frame);
        chip->setText(QStringLiteral("Removal not confirmed"));
    }
    failure->setText(QStringLiteral("Couldn't save"));
    echo->hide();
    hint->hide();
    compact->hide();

    const testsupport::AccessibilityEvents reader;
    // What was said since the last look, by whom.
    qsizetype looked = 0;
    const auto saidSince = [&] {
        EXPECT_TRUE(testsupport::allSaid(reader, window));
        QStringList said;
        const QList<testsupport::AccessibilityEvents::Event> alerts = reader.ofType(QAccessible::Alert);
        for (qsizetype i = looked; i < alerts.size(); ++i) {
            if (alerts.at(i).object && alerts.at(i).object->parent() != &window)
                said.append(alerts.at(i).object->objectName() + QStringLiteral(": ") + alerts.at(i).name);
        }
        looked = alerts.size();
        return said;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(saidSince(), (QStringList{"failure: Couldn't save", "chip: Removal not confirmed"}));

    // Laid out anew: the pane hidden and shown again, the wide form swapped for the compact one.
    pane->hide();
    pane->show();
    wide->hide();
    compact->show();
    EXPECT_EQ(saidSince(), QStringList());
    for (Banner* chip : {wideChip, compactChip})
        chip->setText(QStringLiteral("Creation not confirmed"));
    EXPECT_EQ(saidSince(), QStringList{"chip: Creation not confirmed"});
    EXPECT_EQ(compactChip->accessibleName(), QStringLiteral("Creation not confirmed"));
    compact->hide();
    wide->show();
    EXPECT_EQ(saidSince(), QStringList());

    // A hint is said for what it says, not for each showing.
    hint->setText(QStringLiteral("A package name is two or more parts joined by dots."));
    hint->show();
    EXPECT_EQ(saidSince(), QStringList{"hint: A package name is two or more parts joined by dots."});
    hint->hide();
    hint->show();
    EXPECT_EQ(saidSince(), QStringList());
    hint->setText(QStringLiteral("This name shows nothing."));
    EXPECT_EQ(saidSince(), QStringList{"hint: This name shows nothing."});

    // The same words in two notices at once are said once; one taken down and put up again says them again.
    echo->setText(QStringLiteral("Couldn't save: disk full"));
    echo->show();
    failure->setText(QStringLiteral("Couldn't save: disk full"));
    EXPECT_EQ(saidSince().size(), 1);
    failure->hide();
    failure->show();
    EXPECT_EQ(saidSince(), QStringList{"failure: Couldn't save: disk full"});
}

} // namespace
