#include "platform/http/ErrorBody.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorBodyTest, JsonAndPlainBodiesAreQuotedAsTheyAreAndHtmlPagesAsOneLine)
{
    struct Case {
        const char* name;
        QString body;
        QString quoted;
    };
    const QString longJson = QStringLiteral("{\"errors\":[{\"detail\":\"") + QString(600, u'x');
    const Case cases[] = {
        {"JSON", QStringLiteral(R"({"errors":[{"status":"401","code":"NOT_AUTHORIZED"}]})"),
         QStringLiteral(R"({"errors":[{"status":"401","code":"NOT_AUTHORIZED"}]})")},
        {"long JSON: its start, marked as cut", longJson, longJson.left(499) + QChar(0x2026)},
        {"JSON of just the length", longJson.left(500), longJson.left(500)},
        {"plain text", QStringLiteral("upstream connect error\n<b>not markup</b>"),
         QStringLiteral("upstream connect error <b>not markup</b>")},
        {"empty", QString(), QString()},
        {"a page's title",
         QStringLiteral("\n  <!DOCTYPE html>\n<html><head><title>401 &amp; Unauthorized\n</title>"
                        "<style>body{color:red}</style></head><body><h1>Sorry</h1>") + QString(100'000, u'z')
             + QStringLiteral("</body></html>"),
         QStringLiteral("401 & Unauthorized")},
        {"no title: the visible text",
         QStringLiteral("<HTML><head><script>var secret = 1;</script></head><BODY>\n<h1>502 Bad Gateway</h1>\n"
                        "<hr><center>nginx</center></BODY></HTML>"),
         QStringLiteral("502 Bad Gateway nginx")},
        {"a long text is cut",
         QStringLiteral("<body><p>") + QString(400, u'w') + QStringLiteral("</p></body>"),
         QString(159, u'w') + QChar(0x2026)},
        {"nothing to read", QStringLiteral("<html><head><title> </title></head><body><img src=x></body></html>"),
         QStringLiteral("(an HTML page)")},
        {"references that are no text stay as written",
         QStringLiteral("<html><title>a&#0;b&#x1B;c&bogus;d&#x1F600;</title></html>"),
         QStringLiteral("a&#0;b&#x1B;c&bogus;d") + QString::fromUcs4(U"\U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(http::quotedErrorBody(c.body), c.quoted);
    }
    EXPECT_FALSE(http::looksLikeHtml(QStringLiteral("Server said <html> is fine")));
    EXPECT_TRUE(http::looksLikeHtml(QStringLiteral("<!doctype HTML><p>x")));
}

// An error document of the stores' shape is quoted by what it says to a person; the log keeps the body whole.
TEST(ErrorBodyTest, StoreErrorDocumentsAreQuotedByTitleAndDetailOrMessage)
{
    struct Case {
        const char* name;
        QString body;
        QString quoted;
    };
    const Case cases[] = {
        {"a refused key",
         QStringLiteral(R"({"errors":[{"status":"401","code":"NOT_AUTHORIZED","title":"Authentication credentials )"
                        R"(are missing or invalid.","detail":"Provide a properly configured and signed bearer )"
                        R"(token, and make sure that it has not expired."}]})"),
         QStringLiteral("Authentication credentials are missing or invalid. Provide a properly configured and signed "
                        "bearer token, and make sure that it has not expired.")},
        {"two errors, a title without a stop",
         QStringLiteral(R"({"errors":[{"title":"An attribute value is invalid","detail":"'subtitle' is too long"},)"
                        R"({"title":"A relationship is missing"}]})"),
         QStringLiteral("An attribute value is invalid: 'subtitle' is too long · A relationship is missing")},
        {"only a detail", QStringLiteral(R"({"errors":[{"code":"X","detail":"Try later."}]})"),
         QStringLiteral("Try later.")},
        {"a long refusal, whole",
         QStringLiteral(R"({"errors":[{"title":"Refused.","detail":"%1 the end"}]})").arg(QString(1200, u'w')),
         QStringLiteral("Refused. %1 the end").arg(QString(1200, u'w'))},
        {"Google's error",
         QStringLiteral(R"({"error":{"code":403,"message":"The caller does not have permission",)"
                        R"("status":"PERMISSION_DENIED"}})"),
         QStringLiteral("The caller does not have permission")},
        {"errors with neither: the body", QStringLiteral(R"({"errors":[{"code":"NOT_AUTHORIZED"}]})"),
         QStringLiteral(R"({"errors":[{"code":"NOT_AUTHORIZED"}]})")},
        {"an error that is a word: the body", QStringLiteral(R"({"error":"invalid_grant"})"),
         QStringLiteral(R"({"error":"invalid_grant"})")},
        {"broken JSON: the body", QStringLiteral(R"({"errors":[{"title":"cut)"), QStringLiteral(R"({"errors":[{"title":"cut)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(http::quotedErrorBody(c.body), c.quoted);
    }

    testsupport::LogCapture log;
    http::logErrorBody(QStringLiteral("ASC"), 401, cases[0].body);
    http::logErrorBody(QStringLiteral("ASC"), 500, QString());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("HTTP 401 answered: ") + cases[0].body))
        << log.lines().first().toStdString();
}

// A server's text cannot hide or reorder the words around it: a NUL, an escape or a right-to-left override from
// the body reaches neither the message nor the log.
TEST(ErrorBodyTest, ControlAndDirectionCharactersOfAServerAreDropped)
{
    struct Case {
        const char* name;
        QString body;
        QString quoted;
    };
    const QString hostile = QStringLiteral("evil") + QChar(0x202E) + QStringLiteral("RLO") + QChar(0) + QStringLiteral("NUL")
        + QChar(0x1B) + QStringLiteral("[2J") + QChar(0x2066) + QStringLiteral("end");
    const QString clean = QStringLiteral("evilRLONUL[2Jend");
    const Case cases[] = {
        {"plain text", hostile, clean},
        {"an error document's escapes",
         QStringLiteral(R"({"errors":[{"title":"evil\u202eRLO\u0000NUL","detail":"\u001b[2J\u2066end"}]})"),
         QStringLiteral("evilRLONUL: [2Jend")},
        {"Google's message", QStringLiteral(R"({"error":{"message":"evil\u202eRLO\u0000NUL\u001b[2J\u2066end"}})"), clean},
        {"a page's title", QStringLiteral("<html><title>evil&#x202E;RLO") + QChar(0x2066) + QStringLiteral("end</title>"),
         QStringLiteral("evilRLOend")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(http::quotedErrorBody(c.body), c.quoted);
    }

    testsupport::LogCapture log;
    http::logErrorBody(QStringLiteral("Play"), 409, hostile);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().endsWith(QStringLiteral("HTTP 409 answered: ") + clean))
        << log.lines().first().toStdString();
}

// A message, an activity event and a log line are one line each: a server's line break would let it write a line
// that reads as the program's own.
TEST(ErrorBodyTest, EveryLineBreakOfAServerIsOneSpace)
{
    const struct {
        const char* name;
        QString lineBreak;
        QString json;  // the same break as a JSON escape
    } breaks[] = {
        {"LF", QStringLiteral("\n"), QStringLiteral("\\n")},
        {"CRLF", QStringLiteral("\r\n"), QStringLiteral("\\r\\n")},
        {"NEL", QString(QChar(0x85)), QStringLiteral("\\u0085")},
        {"LS", QString(QChar(0x2028)), QStringLiteral("\\u2028")},
        {"PS", QString(QChar(0x2029)), QStringLiteral("\\u2029")},
    };
    const QString forged = QStringLiteral("2026-12-13 23:59:59 [Store] FORGED store deleted");
    const QString oneLine = QStringLiteral("bad ") + forged;
    for (const auto& b : breaks) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(http::quotedErrorBody(QStringLiteral("bad") + b.lineBreak + forged), oneLine);
        EXPECT_EQ(http::quotedErrorBody(QStringLiteral(R"({"errors":[{"title":"bad","detail":"a)") + b.json
                                        + QStringLiteral(R"(b"}]})")),
                  QStringLiteral("bad: a b"));
        EXPECT_EQ(http::quotedErrorBody(QStringLiteral(R"({"error":{"message":"a)") + b.json + QStringLiteral(R"(b"}})")),
                  QStringLiteral("a b"));
        EXPECT_EQ(http::quotedErrorBody(QStringLiteral("<html><title>a") + b.lineBreak + QStringLiteral("b</title>")),
                  QStringLiteral("a b"));

        testsupport::LogCapture log;
        http::logErrorBody(QStringLiteral("ASC"), 500, QStringLiteral("bad") + b.lineBreak + forged);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().endsWith(QStringLiteral("HTTP 500 answered: ") + oneLine))
            << log.lines().first().toStdString();
    }
}

} // namespace
