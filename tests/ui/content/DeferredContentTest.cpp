/*
 * Checks that a widget shows a placeholder first and builds its real content later, from the event
 * loop. The fixture's render() passes a builder that logs its key and the number of placeholder
 * paints so far, so tests can tell whether the placeholder reached the screen before the build.
 * Waiting runs the event loop, which is what lets the paint and then the build happen. The last
 * two tests drive the placeholder alone and check when its slow-load hint appears.
 */
#include "support/Wait.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// Counts the paints of the placeholder on screen at the time of each build.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the placeholder, which still has to paint
        // itself.
        return false;
    }
};

class DeferredContentTest : public ::testing::Test {
protected:
    // The window must be declared before the deferred widget, whose initializer takes it as
    // parent; the parent also deletes it.
    QWidget window;
    DeferredContent* deferred = new DeferredContent(&window);
    QStringList built;          // the keys whose content was built, in order
    QList<int> paintsAtBuild;   // placeholder paints seen before each build
    PaintCounter counter;

    void SetUp() override
    {
        window.resize(400, 300);
        deferred->resize(400, 300);
        window.show();
        // Paint events depend on the window being exposed, so a test stops here if that fails.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void render(const QString& key, const QString& message = QString())
    {
        // The builder runs after this call has returned, so it holds its own copy of the key. It
        // reads the paint count when it runs, not when it is registered.
        deferred->render(key, message, [this, key] {
            built << key;
            paintsAtBuild << counter.paints;
            auto* label = new QLabel(key);
            label->setObjectName(QStringLiteral("content"));
            return label;
        });
        // The filter goes on before the event loop runs again, so the first paint is counted.
        // Installing it twice on one object doesn't double the count, since Qt keeps a single
        // entry per filter. With an unchanged key there is no placeholder to watch.
        if (deferred->placeholder())
            deferred->placeholder()->installEventFilter(&counter);
    }
    QString shownKey() const
    {
        // The cast gives null when there is no content, so the result is empty while the
        // placeholder is up.
        auto* label = qobject_cast<QLabel*>(deferred->content());
        return label ? label->text() : QString();
    }
};

TEST_F(DeferredContentTest, ThePlaceholderIsPaintedBeforeTheContentIsBuilt)
{
    render("overview");
    ASSERT_TRUE(deferred->placeholder());
    EXPECT_TRUE(built.isEmpty());  // even cheap content waits
    ASSERT_TRUE(waitUntil([&] { return shownKey() == "overview"; }));
    EXPECT_EQ(built, QStringList{"overview"});
    ASSERT_EQ(paintsAtBuild.size(), 1);
    EXPECT_GE(paintsAtBuild[0], 1);
    EXPECT_EQ(deferred->placeholder(), nullptr);
}

TEST_F(DeferredContentTest, AnUnchangedKeyShowsTheContentWithoutRebuilding)
{
    render("overview");
    ASSERT_TRUE(waitUntil([&] { return shownKey() == "overview"; }));
    QWidget* content = deferred->content();
    render("overview", QStringLiteral("Loading…"));
    // The same pointer shows that the widget was kept, and the new message has no effect because
    // no placeholder appears.
    EXPECT_EQ(deferred->content(), content);
    EXPECT_EQ(deferred->placeholder(), nullptr);
    EXPECT_EQ(built.size(), 1);
}

TEST_F(DeferredContentTest, ANewKeyShowsThePlaceholderWithTheCurrentMessageAtOnce)
{
    render("overview");
    ASSERT_TRUE(waitUntil([&] { return shownKey() == "overview"; }));
    // Without this reset, paints of the first placeholder would satisfy the check at the end.
    counter.paints = 0;
    render("markets", QStringLiteral("Opening Markets…"));
    ASSERT_TRUE(deferred->placeholder());
    EXPECT_EQ(deferred->placeholder()->message(), QStringLiteral("Opening Markets…"));
    EXPECT_EQ(deferred->placeholder()->accessibleName(), QStringLiteral("Opening Markets…"));
    EXPECT_EQ(deferred->content(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return shownKey() == "markets"; }));
    EXPECT_EQ(built, (QStringList{"overview", "markets"}));
    EXPECT_GE(paintsAtBuild.last(), 1);
}

TEST_F(DeferredContentTest, QuickKeyChangesBuildOnlyTheLast)
{
    // No events are processed between the three calls, so A and B are replaced before their
    // builders get a turn.
    render("A");
    render("B");
    render("C");
    ASSERT_TRUE(waitUntil([&] { return shownKey() == "C"; }));
    // A few more rounds give a leftover build of A or B the chance to show itself before the list
    // is checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(built, QStringList{"C"});
}

TEST_F(DeferredContentTest, KeysCompareByTypeAndValue)
{
    EXPECT_TRUE(ContentKey(QStringLiteral("a")) == ContentKey(QStringLiteral("a")));
    EXPECT_FALSE(ContentKey(QStringLiteral("a")) == ContentKey(QStringLiteral("b")));
    // The values are equal but int and long are different types, so the keys differ.
    EXPECT_FALSE(ContentKey(1) == ContentKey(1L));
    EXPECT_TRUE(ContentKey(std::pair<int, QString>(1, "x")) == ContentKey(std::pair<int, QString>(1, "x")));
}

// The hint's delay is injected; the program's own is 2.5 s.
TEST(ContentLoadingPlaceholderTest, TheSlowHintFadesInOnceTheWaitHasLastedOnScreen)
{
    EXPECT_EQ(ContentLoadingPlaceholder(QString(), QString()).slowHintDelay(), std::chrono::milliseconds(2500));
    ContentLoadingPlaceholder placeholder(QString(), DeferredContent::slowLoadHint(), nullptr,
                                          std::chrono::milliseconds(40));
    // With an empty message the accessible name falls back to a plain "Loading".
    EXPECT_EQ(placeholder.accessibleName(), QStringLiteral("Loading"));
    QElapsedTimer clock;
    // The clock starts before show(), so the measured time includes the whole delay and can't come
    // out short of it.
    clock.start();
    placeholder.show();
    ASSERT_TRUE(waitUntil([&] { return placeholder.isSlowHintShown(); }));
    EXPECT_GE(clock.elapsed(), 40);
    auto* hint = placeholder.findChild<QLabel*>(QStringLiteral("slowLoadHintLabel"));
    EXPECT_EQ(hint->text(), QStringLiteral("Still working — large catalogs can take a few seconds."));
}

TEST(ContentLoadingPlaceholderTest, APlaceholderThatLeavesEarlyNeverShowsTheHint)
{
    const std::chrono::milliseconds delay(40);
    ContentLoadingPlaceholder early(QStringLiteral("Loading Revenue…"), DeferredContent::slowLoadHint(), nullptr,
                                    delay);
    early.show();
    // The placeholder is hidden before its 40 ms are up, which must cancel the hint and not merely
    // postpone it.
    early.hide();
    // A witness shown after the first one left: once its hint is up, the first one's time has long passed.
    ContentLoadingPlaceholder witness(QString(), DeferredContent::slowLoadHint(), nullptr, delay);
    witness.show();
    ASSERT_TRUE(waitUntil([&] { return witness.isSlowHintShown(); }));
    EXPECT_FALSE(early.isSlowHintShown());
}

} // namespace
