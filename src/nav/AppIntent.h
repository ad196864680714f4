#pragma once

#include "model/records/Storefront.h"

#include <optional>

class AppRecord;
class Keyword;

// The identity of an app or a keyword: the record object itself. The process's one model context keeps every
// record it hands out alive for its whole life (a deleted one says so), so an identifier never dangles, and an
// app inserted but not yet saved has one too.
using AppId = const AppRecord*;
using KeywordId = const Keyword*;

// One cross-view request that must outlive a change of workspace: stored in the navigation model's one
// `pendingIntent` slot until the view that owns the action is on screen and consumes it. Every case carries
// the identifier of the app it concerns, except `scanKeyword` (a keyword's) and `syncFromASC` (none).
struct AppIntent {
    enum class Kind {
        addLocale,
        scanAllKeywords,
        scanKeyword,
        openLint,
        openCompetitors,
        openCompareLocales,
        openSnapshots,
        openBulkURLs,
        openActivityLog,
        reviewAndPush,
        createVersion,
        openCountryScan,
        openKeywordDensity,
        exportKeywordsCSV,
        syncFromASC,
    };

    // Any kind but scanKeyword and syncFromASC.
    static AppIntent forApp(Kind kind, AppId appId);
    static AppIntent scanKeyword(KeywordId keywordId);
    static AppIntent syncFromASC();

    Kind kind() const { return m_kind; }
    std::optional<AppId> appId() const;          // none for scanKeyword and syncFromASC
    std::optional<KeywordId> keywordId() const;  // only for scanKeyword

    // Competitors and quick URLs exist only for App Store apps: whatever offers an app's tools (the menu bar,
    // the workspace's tools menu, the palette) leaves these out for a Google Play app, and their intents do
    // nothing for one.
    static bool appliesTo(Kind kind, Storefront store);

    // Same case with equal identifiers; syncFromASC equals itself.
    friend bool operator==(const AppIntent& a, const AppIntent& b)
    {
        return a.m_kind == b.m_kind && a.m_app == b.m_app && a.m_keyword == b.m_keyword;
    }

private:
    AppIntent(Kind kind, std::optional<AppId> app, std::optional<KeywordId> keyword)
        : m_kind(kind), m_app(app), m_keyword(keyword)
    {
    }

    Kind m_kind;
    std::optional<AppId> m_app;
    std::optional<KeywordId> m_keyword;
};
