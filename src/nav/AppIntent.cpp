/*
 * Builds intents through named factories that pair each kind with the identifier it carries, and
 * decides which kinds suit a store.
 */
#include "nav/AppIntent.h"

#include <QtGlobal>

AppIntent AppIntent::forApp(Kind kind, AppId appId)
{
    // Checked in debug builds only; in release builds callers must keep to this themselves.
    Q_ASSERT(kind != Kind::scanKeyword && kind != Kind::syncFromASC);
    return AppIntent(kind, appId, std::nullopt);
}

AppIntent AppIntent::scanKeyword(KeywordId keywordId)
{
    return AppIntent(Kind::scanKeyword, std::nullopt, keywordId);
}

AppIntent AppIntent::syncFromASC()
{
    return AppIntent(Kind::syncFromASC, std::nullopt, std::nullopt);
}

std::optional<AppId> AppIntent::appId() const
{
    return m_app;
}

std::optional<KeywordId> AppIntent::keywordId() const
{
    return m_keyword;
}

bool AppIntent::appliesTo(Kind kind, Storefront store)
{
    const bool appStoreOnly = kind == Kind::openCompetitors || kind == Kind::openBulkURLs;
    return !appStoreOnly || store != Storefront::playStore;
}
