/*
 * Gives each test a store holding the Atlas app and its German locale, with the OpenRouter origin
 * redirected through an environment variable for as long as the test runs.
 */
#include "support/AtlasDraftFixture.h"

#include "clients/secrets/KeychainStore.h"
#include "model/records/AppRecord.h"
#include "support/PromptFixture.h"

#include <gtest/gtest.h>

namespace testsupport {

void AtlasDraftTest::SetUp()
{
    StoreTest::SetUp();
    qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
    app = PromptFixture::addAtlas(ctx());
    de = app->localization(QStringLiteral("de-DE"));
    ASSERT_TRUE(de);
}

void AtlasDraftTest::TearDown()
{
    qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
    StoreTest::TearDown();
}

void AtlasDraftTest::storeOpenRouterKey()
{
    KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
}

// The sentence must not be empty, or the loop never ends. Ten units repeat 400 times to 4000 and
// are cut to 3999.
QString emojiNotes(const QString& sentence)
{
    QString notes;
    while (notes.size() < 3999)
        notes += sentence;
    return notes.left(3999) + QString::fromUtf8("\xF0\x9F\x8C\xB2");
}

} // namespace testsupport
