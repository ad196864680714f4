#include "platform/http/Http.h"
#include "platform/http/SharedNetwork.h"
#include "platform/http/SharedUrlCache.h"
#include "platform/system/Paths.h"
#include "support/FakeHttpServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QNetworkCacheMetaData metaFor(const QUrl& url)
{
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    return meta;
}

void store(SharedUrlCache& cache, const QUrl& url, const QByteArray& body)
{
    QIODevice* device = cache.prepare(metaFor(url));
    ASSERT_TRUE(device);
    device->write(body);
    cache.insert(device);
}

QByteArray read(SharedUrlCache& cache, const QUrl& url)
{
    std::unique_ptr<QIODevice> device(cache.data(url));
    return device ? device->readAll() : QByteArray();
}

TEST(SharedUrlCacheTest, IsInstalledOnceOnTheSharedNetworkWithItsCapacities)
{
    SharedUrlCache* cache = http::installSharedUrlCache();
    EXPECT_EQ(http::sharedNetwork()->cache(), cache);
    EXPECT_EQ(http::installSharedUrlCache(), cache);
    EXPECT_EQ(cache->memoryCapacity(), 33'554'432);
    EXPECT_EQ(cache->diskCapacity(), 268'435'456);
    EXPECT_EQ(QDir(cache->directory()), QDir(paths::cacheDir() + QStringLiteral("/quorvix-shared-urlcache")));
}

TEST(SharedUrlCacheTest, KeepsRecentlyReadAnswersInMemoryWithinItsCapacity)
{
    QTemporaryDir dir;
    SharedUrlCache cache(dir.path(), 10, 1024 * 1024);
    const QUrl a("http://127.0.0.1/a"), b("http://127.0.0.1/b"), big("http://127.0.0.1/big");
    store(cache, a, "aaaaaa");
    store(cache, b, "bbbbbb");
    store(cache, big, "0123456789abc");

    EXPECT_EQ(read(cache, a), QByteArray("aaaaaa"));
    EXPECT_TRUE(cache.isInMemory(a));
    EXPECT_EQ(read(cache, b), QByteArray("bbbbbb"));  // 12 bytes do not fit: the older one goes
    EXPECT_FALSE(cache.isInMemory(a));
    EXPECT_TRUE(cache.isInMemory(b));
    EXPECT_EQ(read(cache, big), QByteArray("0123456789abc"));  // larger than memory: disk only
    EXPECT_FALSE(cache.isInMemory(big));
    EXPECT_TRUE(cache.isInMemory(b));
    EXPECT_LE(cache.memoryUsage(), 10);

    store(cache, b, "BBB");  // a newer answer replaces the memory copy
    EXPECT_FALSE(cache.isInMemory(b));
    EXPECT_EQ(read(cache, b), QByteArray("BBB"));
    EXPECT_TRUE(cache.remove(b));
    EXPECT_FALSE(cache.isInMemory(b));
    EXPECT_EQ(cache.data(b), nullptr);
}

TEST(SharedUrlCacheTest, AnswersARepeatedRequestFromTheCache)
{
    testsupport::TempHome home;
    fake::FakeHttpServer server;
    server.route("GET", "/icon.png", [](const fake::RecordedRequest&) {
        return fake::Reply::text(200, "icon-bytes").withHeader("Cache-Control", "max-age=3600");
    });
    QTemporaryDir dir;
    QNetworkAccessManager network;
    network.setCache(new SharedUrlCache(dir.path(), SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity));
    http::Client client(&network);
    for (int i = 0; i < 2; ++i) {
        QNetworkRequest request(QUrl(server.origin() + QStringLiteral("/icon.png")));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        const http::Response response = testsupport::run(client.send(request, "GET"));
        EXPECT_EQ(response.body, QByteArray("icon-bytes"));
    }
    EXPECT_EQ(server.requestCount(), 1);
}

// A stored answer gone stale is confirmed, not fetched again: each start asks the server once, with the copy's ETag,
// and a 304 costs no body. A server error in between is reported as the error it is, and the copy outlives it.
TEST(SharedUrlCacheTest, AStaleCopyIsConfirmedByTheServerNotFetchedAgain)
{
    testsupport::TempHome home;
    fake::FakeHttpServer server;
    QTemporaryDir dir;
    QByteArray version = "v1";
    int down = 0;  // the status the server answers every request with, when not 0
    struct Exchange {
        QByteArray asked;  // the request's If-None-Match
        int status = 0;
        qsizetype bodyBytes = 0;
    };
    QList<Exchange> exchanges;
    const auto bodyOf = [](const QByteArray& v) { return v + QByteArray(32 * 1024, 'x'); };
    server.route("GET", "/list.json", [&](const fake::RecordedRequest& request) {
        const QByteArray tag = '"' + version + '"';
        fake::Reply reply = down != 0 ? fake::Reply::text(down, "down for maintenance")
            : request.header("If-None-Match") == tag ? fake::Reply(304)
                                                      : fake::Reply::json(200, bodyOf(version));
        if (down == 0)
            reply.withHeader("ETag", tag).withHeader("Cache-Control", "no-cache");
        exchanges.append({request.header("If-None-Match"), reply.status, reply.body.size()});
        return reply;
    });
    const struct {
        const char* name;
        QByteArray version;
        int down;
        int status;           // what the request gives
        QByteArray body;      // the start of what it gives
        Exchange exchange;    // what went over the wire
    } starts[] = {
        {"first start", "v1", 0, 200, "v1", {"", 200, 32 * 1024 + 2}},
        {"unchanged", "v1", 0, 200, "v1", {"\"v1\"", 304, 0}},
        {"the server is down", "v1", 503, 503, "down", {"\"v1\"", 503, 20}},
        {"back, unchanged", "v1", 0, 200, "v1", {"\"v1\"", 304, 0}},
        {"changed", "v2", 0, 200, "v2", {"\"v1\"", 200, 32 * 1024 + 2}},
        {"unchanged again", "v2", 0, 200, "v2", {"\"v2\"", 304, 0}},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        version = start.version;
        down = start.down;
        exchanges.clear();
        // A start of its own: a new network manager and cache over the folder the last one left.
        QNetworkAccessManager network;
        network.setCache(new SharedUrlCache(dir.path(), SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity));
        const http::Client client(&network);
        const http::Response response
            = testsupport::run(client.send(QNetworkRequest(QUrl(server.origin() + QStringLiteral("/list.json"))), "GET"));
        EXPECT_EQ(response.status, start.status);
        EXPECT_TRUE(response.body.startsWith(start.body)) << response.body.left(20).toStdString();
        ASSERT_EQ(exchanges.size(), 1);
        EXPECT_EQ(exchanges[0].asked, start.exchange.asked);
        EXPECT_EQ(exchanges[0].status, start.exchange.status);
        EXPECT_EQ(exchanges[0].bodyBytes, start.exchange.bodyBytes);
    }
}

// What the server says is the answer: a server error is never replaced by a copy the cache holds of an earlier
// answer (Qt's cache hands one out for a 5xx), whether the request lets the cache answer or asks the network alone.
TEST(SharedUrlCacheTest, AServerErrorIsReportedNotAStoredEarlierAnswer)
{
    testsupport::TempHome home;
    fake::FakeHttpServer server;
    QTemporaryDir dir;
    QNetworkAccessManager network;
    network.setCache(new SharedUrlCache(dir.path(), SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity));
    const http::Client client(&network);
    fake::Reply answer;
    server.route("GET", "/list.json", [&answer](const fake::RecordedRequest&) { return answer; });
    // The error's body at once, or its head first and the body after it: Qt hands out the stored copy the moment the
    // head of a 5xx answer is read, and a busy machine reads the head on one turn and the rest on a later one.
    const struct {
        const char* name;
        QNetworkRequest::CacheLoadControl load;
        std::chrono::milliseconds bodyByteEvery;
    } requests[] = {{"network alone", QNetworkRequest::AlwaysNetwork, {}},
                    {"network first", QNetworkRequest::PreferNetwork, {}},
                    {"network alone, the error's body late", QNetworkRequest::AlwaysNetwork, 3ms},
                    {"network first, the error's body late", QNetworkRequest::PreferNetwork, 3ms}};
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        network.cache()->clear();
        QNetworkRequest request(QUrl(server.origin() + QStringLiteral("/list.json")));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, r.load);
        answer = fake::Reply::json(200, QByteArray(R"({"items":[1]})"));
        EXPECT_EQ(testsupport::run(client.send(request, "GET")).body, QByteArray(R"({"items":[1]})"));
        for (const int status : {500, 502, 503}) {
            answer = fake::Reply::text(status, "down for maintenance").dripping(r.bodyByteEvery);
            const http::Response response = testsupport::run(client.send(request, "GET"));
            EXPECT_EQ(response.status, status);
            EXPECT_EQ(response.body, QByteArray("down for maintenance"));
        }
        // Once the server answers again, its answer is the one read.
        answer = fake::Reply::json(200, QByteArray(R"({"items":[2]})"));
        EXPECT_EQ(testsupport::run(client.send(request, "GET")).body, QByteArray(R"({"items":[2]})"));
    }
}

} // namespace
