#include "nav/AppToolsAction.h"

#include <QCoreApplication>

namespace apptools {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AppToolsAction", text);
}

struct Tool {
    AppToolsAction action;
    const char* raw;
    const char* title;
    const char* toolTip;
    AppIntent::Kind intent;
    std::optional<AppView> workspace;
};

// Marks the texts for translation; tr() translates them where they are shown.
#define TOOL_TEXT(text) QT_TRANSLATE_NOOP("AppToolsAction", text)

const std::array<Tool, 8> kTools{{
    {AppToolsAction::compareLocales, "compareLocales", TOOL_TEXT("Compare locales side-by-side"),
     TOOL_TEXT("Pick two locales and inspect every metadata field next to each other — useful before pushing "
               "translations."),
     AppIntent::Kind::openCompareLocales, AppView::markets},
    {AppToolsAction::consistencyCheck, "consistencyCheck", TOOL_TEXT("Consistency check"),
     TOOL_TEXT("Run rule-based linting across every locale to catch over-limit fields, missing required content, "
               "and other push blockers."),
     AppIntent::Kind::openLint, std::nullopt},
    {AppToolsAction::snapshots, "snapshots", TOOL_TEXT("Snapshots"),
     TOOL_TEXT("Save the current metadata as a named snapshot, or restore a previous one — your safety net before a "
               "risky push."),
     AppIntent::Kind::openSnapshots, std::nullopt},
    {AppToolsAction::quickURLs, "quickURLs", TOOL_TEXT("Quick URLs across locales"),
     TOOL_TEXT("Set privacy / marketing / support URLs across every App Store locale at once instead of editing one "
               "locale at a time."),
     AppIntent::Kind::openBulkURLs, AppView::markets},
    {AppToolsAction::competitors, "competitors", TOOL_TEXT("Competitors"),
     TOOL_TEXT("See the apps ranking alongside yours for tracked keywords across markets."),
     AppIntent::Kind::openCompetitors, std::nullopt},
    {AppToolsAction::keywordCountryScan, "keywordCountryScan", TOOL_TEXT("Country keyword scan"),
     TOOL_TEXT("Run one keyword across every storefront country in one go to compare ranks worldwide."),
     AppIntent::Kind::openCountryScan, AppView::research},
    {AppToolsAction::keywordDensity, "keywordDensity", TOOL_TEXT("Keyword density across listings"),
     TOOL_TEXT("See which tracked terms appear in which locales' titles, subtitles, keywords, and descriptions."),
     AppIntent::Kind::openKeywordDensity, AppView::research},
    {AppToolsAction::exportKeywordsCSV, "exportKeywordsCSV", TOOL_TEXT("Export keywords as CSV…"),
     TOOL_TEXT("Save the current keyword set with ranks and metadata as a CSV — useful for spreadsheets or sharing."),
     AppIntent::Kind::exportKeywordsCSV, AppView::research},
}};

#undef TOOL_TEXT

const Tool& tool(AppToolsAction action)
{
    return kTools[std::size_t(action)];
}

} // namespace

QString rawValue(AppToolsAction action)
{
    return QString::fromLatin1(tool(action).raw);
}

std::optional<AppToolsAction> fromRaw(const QString& raw)
{
    for (const Tool& entry : kTools) {
        if (raw == QLatin1String(entry.raw))
            return entry.action;
    }
    return std::nullopt;
}

QString title(AppToolsAction action)
{
    return tr(tool(action).title);
}

QString toolTip(AppToolsAction action)
{
    return tr(tool(action).toolTip);
}

AppIntent::Kind intentKind(AppToolsAction action)
{
    return tool(action).intent;
}

std::optional<AppView> workspaceFirst(AppToolsAction action)
{
    return tool(action).workspace;
}

} // namespace apptools
