/*
 * Runs a real AIService against a fake OpenRouter server, on top of a store seeded by the prompt
 * fixture. SetUp points the client at the fake through an environment variable and records each
 * phase change as a line of text. A test then scripts replies, runs an operation and compares its
 * result, the captured chats and the list of phases.
 */
#pragma once

#include "ai/core/AIService.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/FakeOpenRouter.h"
#include "support/PromptFixture.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <memory>

namespace aitest {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using testsupport::run;

// Flattens a phase to text so that a whole run compares as one QStringList; a phase that is not
// running, error or done reads as "idle".
inline QString describe(const AIService::Phase& phase)
{
    if (const auto* r = std::get_if<AIService::Running>(&phase))
        return QStringLiteral("running: ") + r->task;
    if (const auto* e = std::get_if<AIService::Error>(&phase))
        return QStringLiteral("error: ") + e->text;
    return std::holds_alternative<AIService::Done>(phase) ? QStringLiteral("done") : QStringLiteral("idle");
}

// A JSON object reply, compact.
inline QString json(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// An AI service on a loopback OpenRouter over the prompt tests' store, with every phase it passes through.
class AIOperationTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        atlas = testsupport::PromptFixture::addAtlas(ctx());
        // The client takes a callback instead of the key itself, so a test can reset `key` after
        // SetUp and the next call finds none.
        service = std::make_shared<AIService>(OpenRouterClient(&network, [this] { return key; }), ctx());
        QObject::connect(service.get(), &AIService::phaseChanged, service.get(),
                         [this] { phases << describe(service->phase()); });
    }
    void TearDown() override
    {
        // The service was built on the store's ctx(), so it goes before StoreTest::TearDown.
        service.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }

    Localization* locale(const QString& code) const { return atlas->localization(code); }

    // Answers every chat whose user message names `code` as its target locale.
    void answerFor(const QString& code, const ChatAnswer& answer)
    {
        fake.answerTargetLocale(code, answer);
    }
    void answerFor(const QString& code, const fake::Reply& reply)
    {
        fake.answerTargetLocale(code, reply);
    }

    FakeOpenRouter fake;
    QNetworkAccessManager network;
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    AppRecord* atlas = nullptr;
    std::shared_ptr<AIService> service;
    QStringList phases;
};

} // namespace aitest
