#include "clients/google/PlayServiceAccount.h"
#include "platform/system/Origins.h"

#include <gtest/gtest.h>

namespace {

// A key file as Google issues it, with the members the program does not use.
const char* const kDownloaded = R"({
  "type": "service_account",
  "project_id": "quorvix-test",
  "private_key_id": "0123abcd",
  "private_key": "-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n",
  "client_email": "publisher@quorvix-test.iam.gserviceaccount.com",
  "client_id": "1234567890",
  "auth_uri": "https://accounts.google.com/o/oauth2/auth",
  "token_uri": "https://oauth2.example.com/token?x=1",
  "universe_domain": "googleapis.com"
})";

TEST(PlayServiceAccountTest, ADownloadedKeyFileParses)
{
    const PlayServiceAccount account = PlayServiceAccount::parse(QString::fromUtf8(kDownloaded));
    EXPECT_EQ(account.clientEmail, QStringLiteral("publisher@quorvix-test.iam.gserviceaccount.com"));
    // The JSON escapes became real line breaks, which the key reader needs.
    EXPECT_EQ(account.privateKeyPEM, QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n"));
    EXPECT_EQ(account.tokenURI.toString(), QStringLiteral("https://oauth2.example.com/token?x=1"));
    EXPECT_EQ(account.projectId, QStringLiteral("quorvix-test"));
    EXPECT_EQ(account, PlayServiceAccount::parse(QString::fromUtf8(kDownloaded)));
    EXPECT_EQ(qHash(account), qHash(PlayServiceAccount::parse(QString::fromUtf8(kDownloaded))));
}

TEST(PlayServiceAccountTest, KeyFileParseTable)
{
    const QString defaultEndpoint = origins::googleTokenUrl();
    struct Case {
        const char* name;
        const char* json;
        const char* tokenUri;  // nullptr: the parse must fail with `decoding`
        const char* projectId = nullptr;
    };
    const Case cases[] = {
        {"token_uri absent", R"({"client_email":"a@b","private_key":"k"})", ""},
        {"token_uri null", R"({"client_email":"a@b","private_key":"k","token_uri":null})", ""},
        {"token_uri kept", R"({"client_email":"a@b","private_key":"k","token_uri":"http://127.0.0.1:9/t"})",
         "http://127.0.0.1:9/t"},
        {"token_uri empty", R"({"client_email":"a@b","private_key":"k","token_uri":""})", nullptr},
        {"token_uri not a URL", R"({"client_email":"a@b","private_key":"k","token_uri":"not a url"})", nullptr},
        {"token_uri relative", R"({"client_email":"a@b","private_key":"k","token_uri":"token"})", nullptr},
        {"token_uri a number", R"({"client_email":"a@b","private_key":"k","token_uri":5})", nullptr},
        {"project_id null", R"({"client_email":"a@b","private_key":"k","project_id":null})", ""},
        {"project_id text", R"({"client_email":"a@b","private_key":"k","project_id":"p"})", "", "p"},
        {"project_id a number", R"({"client_email":"a@b","private_key":"k","project_id":5})", nullptr},
        {"private_key missing", R"({"client_email":"a@b"})", nullptr},
        {"private_key null", R"({"client_email":"a@b","private_key":null})", nullptr},
        {"private_key a number", R"({"client_email":"a@b","private_key":7})", nullptr},
        {"client_email missing", R"({"private_key":"k"})", nullptr},
        {"client_email not text", R"({"client_email":["a@b"],"private_key":"k"})", nullptr},
        {"not JSON", "client_email=a@b", nullptr},
        {"a JSON array", R"([{"client_email":"a@b","private_key":"k"}])", nullptr},
        {"empty text", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.tokenUri) {
            try {
                PlayServiceAccount::parse(QString::fromUtf8(c.json));
                ADD_FAILURE() << "expected decoding";
            } catch (const PlayServiceAccountError& e) {
                EXPECT_EQ(e.kind(), PlayServiceAccountError::Kind::decoding);
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Couldn't decode service account JSON: ")));
                EXPECT_GT(e.reason().size(), 0);
            }
            continue;
        }
        const PlayServiceAccount account = PlayServiceAccount::parse(QString::fromUtf8(c.json));
        EXPECT_EQ(account.clientEmail, QStringLiteral("a@b"));
        EXPECT_EQ(account.tokenURI.toString(), *c.tokenUri ? QString::fromUtf8(c.tokenUri) : defaultEndpoint);
        EXPECT_EQ(account.projectId, c.projectId ? std::optional(QString::fromUtf8(c.projectId)) : std::nullopt);
    }
}

TEST(PlayServiceAccountTest, TheTokenAddressIsHttpsOrThisMachine)
{
    struct Case {
        const char* uri;
        bool accepted;
    };
    const Case cases[] = {
        {"https://oauth2.googleapis.com/token", true},
        {"HTTPS://oauth2.example.com/token", true},
        {"https://203.0.113.9:8443/token", true},
        {"http://127.0.0.1:9/t", true},
        {"http://127.45.0.3/t", true},
        {"http://[::1]:8080/t", true},
        {"http://localhost:9/t", true},
        {"http://LOCALHOST/t", true},
        {"http://oauth2.googleapis.com/token", false},
        {"http://10.0.0.1/token", false},
        {"http://0.0.0.0/token", false},
        {"http://localhost.example.com/token", false},
        {"http://127.0.0.1.example.com/token", false},
        {"ftp://oauth2.googleapis.com/token", false},
        {"ws://127.0.0.1/token", false},
        {"file:///tmp/token", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const QString json = QStringLiteral(R"({"client_email":"a@b","private_key":"k","token_uri":"%1"})")
                                 .arg(QString::fromUtf8(c.uri));
        if (c.accepted) {
            EXPECT_EQ(PlayServiceAccount::parse(json).tokenURI, QUrl(QString::fromUtf8(c.uri)));
            continue;
        }
        try {
            PlayServiceAccount::parse(json);
            ADD_FAILURE() << "expected a refusal";
        } catch (const PlayServiceAccountError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("Couldn't decode service account JSON: The token address \"%1\" "
                                                      "is not an https address.")
                                           .arg(QString::fromUtf8(c.uri)));
        }
    }
}

TEST(PlayServiceAccountTest, ErrorTexts)
{
    try {
        PlayServiceAccount::parse(QString(QChar(0xDC00)));  // no UTF-8 form
        FAIL() << "expected invalidJSON";
    } catch (const PlayServiceAccountError& e) {
        EXPECT_EQ(e.kind(), PlayServiceAccountError::Kind::invalidJSON);
        EXPECT_EQ(e.description(),
                  QStringLiteral("The pasted content doesn't look like a Google Cloud service account JSON key."));
    }
    EXPECT_EQ(PlayServiceAccountError::missingFromKeychain().description(),
              QStringLiteral("No Google Play service account is connected. Paste your JSON key in Settings."));
}

} // namespace
