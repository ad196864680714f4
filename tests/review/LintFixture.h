#pragma once

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <QDateTime>

#include <memory>

namespace linttest {

// The texts the linter reads of one locale; a case names only those it needs.
struct Texts {
    QString title = {};
    QString subtitle = {};
    QString keywords = {};
    QString description = {};
    QString promo = {};
    QString privacy = {};
    QString marketing = {};
    QString support = {};
};

// Apps and locales in a temporary store, made with just the texts a case needs.
class LintStoreTest : public testsupport::StoreTest {
protected:
    AppRecord* addApp(Storefront store = Storefront::appStore, const QString& primary = QStringLiteral("en-US"))
    {
        const QString id = QString::number(++m_apps);
        return ctx().insert(std::make_unique<AppRecord>(id, QStringLiteral("com.example.app") + id,
                                                        QStringLiteral("Atlas"), primary, std::nullopt, std::nullopt,
                                                        store, std::nullopt, QDateTime::currentDateTimeUtc()));
    }
    Localization* addLocale(AppRecord* app, const QString& code, const Texts& t)
    {
        Localization* loc = ctx().insert(std::make_unique<Localization>(
            code, t.title, t.subtitle, t.keywords, t.description, t.promo, QString(), std::nullopt, std::nullopt,
            QDateTime::currentDateTimeUtc()));
        loc->setPrivacyPolicyUrl(t.privacy);
        loc->setMarketingUrl(t.marketing);
        loc->setSupportUrl(t.support);
        loc->setApp(app);
        return loc;
    }

    // Seven findings over three locales: errors for en-US's promo and fr-FR's subtitle, warnings for en-US's
    // repeated keyword and the privacy addresses, infos for two under-filled keyword fields and de-DE's title.
    AppRecord* addAuditedApp()
    {
        AppRecord* app = addApp();
        addLocale(app, QStringLiteral("en-US"),
                  {.title = QStringLiteral("Atlas"), .keywords = QStringLiteral("maps,atlas"),
                   .promo = QString(180, u'p'), .privacy = QStringLiteral("https://atlas.example/privacy")});
        addLocale(app, QStringLiteral("de-DE"), {.title = QStringLiteral("Atlas")});
        addLocale(app, QStringLiteral("fr-FR"),
                  {.title = QStringLiteral("Atlas Cartes"), .subtitle = QString(31, u's'),
                   .keywords = QStringLiteral("voyage"), .privacy = QStringLiteral("https://atlas.example/fr")});
        return app;
    }

private:
    int m_apps = 0;
};

} // namespace linttest
