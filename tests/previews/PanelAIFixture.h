/*
 * Gives panel AI tests a saved app with three localizations, a PreviewAIService that talks to a
 * fake OpenRouter, and builders for the JSON replies it can send. SetUp fills the store on top of
 * StoreTest and then creates the service; TearDown undoes this in reverse order. Tests add their
 * own panels and may change the key between calls.
 */
#pragma once

#include "ai/core/PreviewAIService.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "support/FakeOpenRouter.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <memory>

namespace paneltest {

// A headline reply with one entry per given caption.
inline QString captionsJson(const QList<QPair<QString, QString>>& captions)
{
    // Entries keep the order of the list, and an empty list gives an empty panels array.
    QJsonArray panels;
    for (const auto& [headline, subheadline] : captions)
        panels.append(QJsonObject{{QStringLiteral("headline"), headline}, {QStringLiteral("subheadline"), subheadline}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("panels"), panels}}).toJson());
}

// `count` numbered captions: "<prefix> 1" / "<prefix> sub 1", …
inline QString numberedCaptions(int count, const QString& prefix)
{
    // A count of zero or less gives a reply without entries.
    QList<QPair<QString, QString>> captions;
    for (int i = 1; i <= count; ++i)
        captions.append({prefix + u' ' + QString::number(i), prefix + QStringLiteral(" sub ") + QString::number(i)});
    return captionsJson(captions);
}

// One app ("Cart Pal", key app-1) with en-US, de-DE and fr-FR localizations, a screenshot AI service on a
// loopback OpenRouter, and helpers to add panels. Saved.
class PanelAITest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Set before the client is built, so that it is in place whenever the client looks for it.
        // TearDown removes it, because the environment is shared by the whole test process.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("app-1"), QStringLiteral("com.example.cart"),
                                                       QStringLiteral("Cart Pal"), QStringLiteral("en-US"),
                                                       std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
                                                       QDateTime::currentDateTimeUtc()));
        for (const char* code : {"en-US", "de-DE", "fr-FR"}) {
            const QString c = QString::fromLatin1(code);
            auto* loc = ctx().insert(std::make_unique<Localization>(c, QStringLiteral("Title ") + c, QString(),
                                                                    QString(), QString(), QString(), QString(),
                                                                    std::nullopt, std::nullopt, stamp));
            // This link is what lets localization() find the record through the app.
            loc->setApp(app);
        }
        ctx().save();
        // The key is read through the lambda at each call, so a test can change or clear it after
        // SetUp. The lambda and the client point into the fixture, so the service must not outlive
        // it.
        service = std::make_shared<PreviewAIService>(OpenRouterClient(&network, [this] { return key; }));
    }
    void TearDown() override
    {
        // The service goes first, while the store and its records still exist.
        service.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }

    // Matches the whole code exactly, and gives null for a locale the app does not have.
    Localization* localization(const QString& code) const
    {
        for (Localization* loc : app->localizations()) {
            if (loc->locale() == code)
                return loc;
        }
        return nullptr;
    }

    // The context takes ownership and the caller gets a plain pointer. The panel is not saved
    // here. With an image the size is recorded as 40 by 80 whatever the bytes hold, without one as
    // 0 by 0.
    PreviewSlot* addPanel(const QString& locale, qint64 orderIndex, const std::optional<QByteArray>& image = {},
                          const QString& headline = {}, const QString& description = {})
    {
        auto* panel = ctx().insert(std::make_unique<PreviewSlot>(app->ascId(), locale, orderIndex, image,
                                                                 image ? 40 : 0, image ? 80 : 0));
        panel->setHeadline(headline);
        panel->setAiDescription(description);
        // A fixed time in the past, so a later update that writes the current time can be told
        // apart.
        panel->setUpdatedAt(stamp);
        return panel;
    }

    const QDateTime stamp = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    fake::FakeOpenRouter fake;
    QNetworkAccessManager network;
    // Set to nullopt to run the service without a key.
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    // Owned by the store's context and valid only between SetUp and TearDown.
    AppRecord* app = nullptr;
    std::shared_ptr<PreviewAIService> service;
};

} // namespace paneltest
