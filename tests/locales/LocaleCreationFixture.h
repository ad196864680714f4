/*
 * Gives locale creation tests an AI service that talks to a loopback server, and turns phases and
 * JSON into plain strings for comparison. A test queues answers by locale code with answerFor,
 * runs the code under test with ai, then compares describe's text for the phases it reached. Setup
 * and teardown share a process-wide environment variable that points at the fake server.
 */
#pragma once

#include "ai/core/AIService.h"
#include "clients/secrets/KeychainStore.h"
#include "locales/LocaleCreationPhase.h"
#include "support/FakeOpenRouter.h"
#include "sync/ServiceTest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace localestest {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using testsupport::run;

inline QString json(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// "translating(de-DE)", "review(de-DE, fr-FR | ko: why)", "creating(de-DE)", "done(2)", "error: …".
template <typename Draft>
QString describe(const localecreation::Phase<Draft>& phase)
{
    using namespace localecreation;
    if (const auto* t = std::get_if<Translating>(&phase))
        return QStringLiteral("translating(%1)").arg(t->locale);
    if (const auto* r = std::get_if<ReadyForReview<Draft>>(&phase)) {
        QStringList errors;
        for (auto it = r->errors.cbegin(); it != r->errors.cend(); ++it)
            errors << it.key() + QStringLiteral(": ") + it.value();
        // The two-argument arg fills both places in one pass, so a "%2" inside a key is not
        // replaced. Without errors the separator stays: "review(de-DE | )".
        return QStringLiteral("review(%1 | %2)").arg(r->drafts.keys().join(QStringLiteral(", ")),
                                                     errors.join(QStringLiteral("; ")));
    }
    if (const auto* c = std::get_if<Creating>(&phase))
        return QStringLiteral("creating(%1)").arg(c->locale);
    if (const auto* d = std::get_if<Done>(&phase))
        return QStringLiteral("done(%1)").arg(d->count);
    if (const auto* e = std::get_if<Error>(&phase))
        return QStringLiteral("error: ") + e->message;
    // Any alternative not matched above ends here, so a new phase kind needs its own branch or it
    // reads as idle.
    return QStringLiteral("idle");
}

// The store clients of the sync tests, and a loopback OpenRouter whose answers are routed by target locale.
class LocaleCreationTest : public synctest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        // The lambda reads key at each call, so a test can change or clear it after setup.
        ai = std::make_shared<AIService>(OpenRouterClient(&network, [this] { return key; }), ctx());
    }
    void TearDown() override
    {
        // Released before the base teardown, since it was built on the base's ctx() and network.
        ai.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        ServiceTest::TearDown();
    }

    void answerFor(const QString& code, const ChatAnswer& answer)
    {
        openRouter.answerTargetLocale(code, answer);
    }
    void answerFor(const QString& code, const fake::Reply& reply)
    {
        openRouter.answerTargetLocale(code, reply);
    }

    FakeOpenRouter openRouter;
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    std::shared_ptr<AIService> ai;
};

} // namespace localestest
