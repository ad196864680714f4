/*
 * Drives an OpenRouterModelStore against a fake server and a clock the tests move by hand. load()
 * fetches regardless of age, while loadIfNeeded() first checks whether the list it holds is empty
 * or a day old. The tests follow the list, the error, the loading flag and the fetch time through
 * success, failure and a load that is abandoned by its ticket.
 */
#include "ai/core/OpenRouterModelStore.h"
#include "support/FakeOpenRouter.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

using fake::CatalogueModel;
using fake::FakeOpenRouter;
using fake::Reply;
using testsupport::run;

// The lambdas read key and now through the fixture, so assigning to either member changes what the
// next load sees. network is declared before store because the client holds a pointer to it and
// must be destroyed first. The store is built before SetUp sets the origin, so these tests count
// on the origin being read later than construction.
class OpenRouterModelStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        store.setClock([this] { return now; });
        // The entries are deliberately out of order, so that a store which did not sort would fail
        // the first test.
        fake.setCatalogue({{QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 400000, std::nullopt, std::nullopt},
                           {QStringLiteral("anthropic/claude-opus-4.1"), QStringLiteral("Claude Opus 4.1"), 200000,
                            std::nullopt, std::nullopt},
                           {QStringLiteral("google/gemini-2.5-pro"), QStringLiteral("Gemini 2.5 Pro"), 1048576,
                            std::nullopt, std::nullopt}});
    }
    void TearDown() override { qunsetenv("QUORVIX_OPENROUTER_ORIGIN"); }

    QStringList ids() const
    {
        QStringList out;
        for (const OpenRouterModel& m : store.models())
            out.append(m.id);
        return out;
    }
    // Counts requests that reached the server, so a load that fails before sending adds nothing.
    qsizetype fetches() const { return fake.modelLists().size(); }

    FakeOpenRouter fake;
    QNetworkAccessManager network;
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    OpenRouterModelStore store{OpenRouterClient(&network, [this] { return key; })};
};

TEST_F(OpenRouterModelStoreTest, StartsEmptyAndLoadsASortedList)
{
    EXPECT_TRUE(store.models().isEmpty());
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.lastFetched(), std::nullopt);
    EXPECT_EQ(store.ttl(), 86400);

    QSignalSpy models(&store, &OpenRouterModelStore::modelsChanged);
    run(store.load());
    EXPECT_EQ(ids(), (QStringList{"anthropic/claude-opus-4.1", "google/gemini-2.5-pro", "openai/gpt-5"}));
    EXPECT_EQ(store.lastFetched(), now);
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(models.count(), 1);

    EXPECT_EQ(store.model(QStringLiteral("openai/gpt-5"))->name, QStringLiteral("GPT-5"));
    EXPECT_EQ(store.model(QStringLiteral("OpenAI/GPT-5")), std::nullopt);
}

TEST_F(OpenRouterModelStoreTest, SortingIsByCodePointAndKeepsTheOrderOfEqualIds)
{
    // The ids sort by their first characters: 1 is 0x31, B is 0x42, _ is 0x5F and b is 0x62. A
    // sort that ignored case would put "B/x" beside "b/x". The two equal ids both stay, and a
    // lookup returns the earlier one.
    fake.setCatalogueBody(R"({"data":[{"id":"b/x","name":"first b"},{"id":"B/x"},{"id":"1/x"},{"id":"b/x","name":"second b"},{"id":"_/x"}]})");
    run(store.load());
    EXPECT_EQ(ids(), (QStringList{"1/x", "B/x", "_/x", "b/x", "b/x"}));
    EXPECT_EQ(store.models()[3].name, QStringLiteral("first b"));
    EXPECT_EQ(store.model(QStringLiteral("b/x"))->name, QStringLiteral("first b"));
}

TEST_F(OpenRouterModelStoreTest, TheGateFetchesOncePerDay)
{
    run(store.loadIfNeeded());
    EXPECT_EQ(fetches(), 1);
    run(store.loadIfNeeded());
    EXPECT_EQ(fetches(), 1);

    // The limit is exact: after 86,399 seconds the list still counts as fresh, and one second
    // later, at 86,400, it is fetched again.
    now = now.addSecs(86399);
    run(store.loadIfNeeded());
    EXPECT_EQ(fetches(), 1);
    now = now.addSecs(1);
    run(store.loadIfNeeded());
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(store.lastFetched(), now);

    // Refresh fetches whatever the age.
    run(store.load());
    EXPECT_EQ(fetches(), 3);
}

TEST_F(OpenRouterModelStoreTest, AnEmptyListIsFetchedAgainAtEveryGate)
{
    // The fetch time is recorded even for an empty list, so age alone would make the gate skip. An
    // empty list counts as needing a load whatever its age.
    fake.setCatalogue({});
    run(store.loadIfNeeded());
    EXPECT_TRUE(store.lastFetched().has_value());
    run(store.loadIfNeeded());
    EXPECT_EQ(fetches(), 2);
}

TEST_F(OpenRouterModelStoreTest, AFailedRefreshKeepsTheOldListUntilTheNextSuccess)
{
    run(store.load());
    // Kept because the clock moves on next: a failed load that updated the fetch time would then
    // differ from this value.
    const QDateTime fetched = now;
    now = now.addSecs(3600);

    key.reset();
    run(store.load());
    EXPECT_EQ(store.error(), QStringLiteral("OpenRouter API key missing. Add it in Settings."));
    EXPECT_EQ(ids().size(), 3);
    EXPECT_EQ(store.lastFetched(), fetched);
    EXPECT_FALSE(store.isLoading());

    key = QStringLiteral("sk-or-v1-revoked");
    fake.server().script(Reply::json(401, QByteArray(R"({"error":{"message":"User not found.","code":401}})")));
    run(store.load());
    EXPECT_EQ(store.error(), QStringLiteral("HTTP 401: User not found."));
    EXPECT_EQ(ids().size(), 3);

    // The gate keeps skipping: the old list is a day old only from its own fetch.
    run(store.loadIfNeeded());
    // The two requests are the first load and the one answered with 401. The load without a key
    // sent none, and the gate skipped.
    EXPECT_EQ(fetches(), 2);

    key = QStringLiteral("sk-or-v1-test");
    // The new list replaces the three old entries instead of being merged with them.
    fake.setCatalogue({{QStringLiteral("x-ai/grok-4"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}});
    run(store.load());
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(ids(), QStringList{"x-ai/grok-4"});
    EXPECT_EQ(store.lastFetched(), now);
}

TEST_F(OpenRouterModelStoreTest, ALoadClearsTheErrorWhenItStartsAndShowsLoadingMeanwhile)
{
    key.reset();
    run(store.load());
    ASSERT_TRUE(store.error());

    key = QStringLiteral("sk-or-v1-test");
    fake.server().script(Reply::json(200, FakeOpenRouter::catalogueBody({{QStringLiteral("a/b")}})).after(200ms));
    bool finished = false;
    // Named: the coroutine reads its captures through the lambda, which must outlive it.
    const auto loadAndNote = [&]() -> QCoro::Task<> {
        co_await store.load();
        finished = true;
    };
    // A QCoro task starts running at the call and returns at its first suspension, so the loading
    // flag is already set on the next line. The delayed answer keeps it set long enough to be
    // seen.
    auto loading = loadAndNote();
    EXPECT_TRUE(store.isLoading());
    EXPECT_EQ(store.error(), std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished; }));
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(ids(), QStringList{"a/b"});
}

TEST_F(OpenRouterModelStoreTest, AnAbandonedLoadLeavesTheStoreAsItWas)
{
    run(store.load());
    key.reset();
    run(store.load());
    const std::optional<QString> earlierError = store.error();
    ASSERT_TRUE(earlierError);
    // Two days make the list stale; otherwise loadIfNeeded would return without a request and
    // there would be nothing to abandon.
    now = now.addDays(2);

    key = QStringLiteral("sk-or-v1-test");
    fake.server().script(Reply::json(200, FakeOpenRouter::catalogueBody({{QStringLiteral("a/late")}})).after(300ms));
    const OpenRouterModelStore::Ticket ticket = store.newTicket();
    bool finished = false;
    const auto loadAndNote = [&]() -> QCoro::Task<> {
        co_await store.loadIfNeeded(ticket);
        finished = true;
    };
    auto loading = loadAndNote();
    // Waiting for the second request makes sure the load is under way, with its answer still held
    // back by the delay.
    ASSERT_TRUE(testsupport::waitUntil([&] { return fetches() == 2; }));
    EXPECT_TRUE(store.isLoading());
    EXPECT_EQ(store.error(), std::nullopt);

    QSignalSpy models(&store, &OpenRouterModelStore::modelsChanged);
    store.abandon(ticket);
    // Abandoning takes effect at once: the flag drops and the error that the load cleared at its
    // start is put back, before the answer arrives.
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.error(), earlierError);

    // The answer that comes after all is dropped.
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished; }));
    EXPECT_EQ(ids().size(), 3);
    EXPECT_EQ(models.count(), 0);
    EXPECT_EQ(store.error(), earlierError);
    EXPECT_FALSE(store.isLoading());
    // The clock was moved two days after the first load, so this is the time of that load.
    EXPECT_EQ(store.lastFetched(), now.addDays(-2));

    // Abandoning what no longer runs changes nothing.
    store.abandon(ticket);
    store.abandon(0);
    EXPECT_EQ(store.error(), earlierError);
}

} // namespace
