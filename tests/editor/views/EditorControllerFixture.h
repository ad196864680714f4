#pragma once

#include "ai/core/AIService.h"
#include "clients/secrets/KeychainStore.h"
#include "editor/EditorFixture.h"
#include "editor/views/ListingEditorController.h"
#include "nav/AppNavigationModel.h"
#include "support/FakeOpenRouter.h"
#include "support/Wait.h"
#include "sync/PushServiceFixture.h"

#include <QJsonObject>

#include <memory>

namespace editortest {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using testsupport::waitUntil;

// A translated listing as the model answers it: the six texts, each "<field> <suffix>" unless given.
inline ChatAnswer draftAnswer(const QString& suffix, const QJsonObject& overrides = {})
{
    return ChatAnswer(fake::listingDraftJson([&](const QString& key) {
        return overrides.contains(key) ? overrides.value(key).toString() : key + u' ' + suffix;
    }));
}

// The editor's controller over a real store, with App Store Connect, Google and OpenRouter on loopback and
// credentials for all three stored, as the program would find them.
class EditorControllerTest : public pushtest::PushServiceTest {
protected:
    void SetUp() override
    {
        PushServiceTest::SetUp();
        testsupport::storeAscCredentials();
        KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
    }
    void TearDown() override
    {
        editor.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        PushServiceTest::TearDown();
    }

    // An App Store app with these locales (the first is the primary), clean and saved.
    AppRecord* storeApp(const QStringList& codes, Storefront store = Storefront::appStore)
    {
        return addSavedApp(ctx(), codes.first(), codes, store);
    }

    ListingEditorController& open(AppRecord* app, ListingEditorOptions options = {})
    {
        editor = std::make_unique<ListingEditorController>(*app, nav, std::move(options));
        editor->shown();
        return *editor;
    }

    void answerFor(const QString& code, const ChatAnswer& answer)
    {
        openRouter.answerTargetLocale(code, answer);
    }
    void answerFor(const QString& code, const fake::Reply& reply)
    {
        openRouter.answerTargetLocale(code, reply);
    }

    QString resultText() const { return editor->ai().result() ? editor->ai().result()->text : QString(); }

    FakeOpenRouter openRouter;
    AppNavigationModel nav;
    std::unique_ptr<ListingEditorController> editor;
};

} // namespace editortest
