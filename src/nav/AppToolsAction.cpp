/*
 * Describes the app tools in one constant table and answers questions about them from it. Each
 * function looks up an action's row and returns one part of it: the stable text name, the
 * translated title or tooltip, the intent to raise or the workspace. Store availability is not
 * kept in the table but asked of `AppIntent` through the row's intent, so the rule lives in one
 * place.
 */
#include "nav/AppToolsAction.h"

#include <QCoreApplication>

namespace apptools {

namespace {

// The texts of the table below are marked in this context and translated in it where they are shown.
struct ToolText {
    Q_DECLARE_TR_FUNCTIONS(AppToolsAction)
};

// One row of the table. The texts are untranslated literals, so the table can be built before any
// translator is installed.
struct Tool {
    AppToolsAction action;
    const char* raw;
    const char* title;
    const char* toolTip;
    AppIntent::Kind intent;
    // Empty when the tool names no workspace, as for snapshots.
    std::optional<AppView> workspace;
};

// Rows must stand in the order of the enumerators, because `tool` finds them by position. A new
// action needs a row at its own place and a larger array size; the `action` member does not
// correct a misplaced row, it only serves the search in `fromRaw`.
const std::array<Tool, 8> kTools{{
    {AppToolsAction::compareLocales, "compareLocales",
     QT_TRANSLATE_NOOP("AppToolsAction", "Compare locales side-by-side"),
     QT_TRANSLATE_NOOP("AppToolsAction",
                       "Pick two locales and inspect every metadata field next to each other — useful before pushing "
                       "translations."),
     AppIntent::Kind::openCompareLocales, AppView::markets},
    {AppToolsAction::consistencyCheck, "consistencyCheck", QT_TRANSLATE_NOOP("AppToolsAction", "Consistency check"),
     QT_TRANSLATE_NOOP(
         "AppToolsAction",
         "Run rule-based linting across every locale to catch over-limit fields, missing required content, "
         "and other push blockers."),
     AppIntent::Kind::openLint, std::nullopt},
    {AppToolsAction::snapshots, "snapshots", QT_TRANSLATE_NOOP("AppToolsAction", "Snapshots"),
     QT_TRANSLATE_NOOP(
         "AppToolsAction",
         "Save the current metadata as a named snapshot, or restore a previous one — your safety net before a "
         "risky push."),
     AppIntent::Kind::openSnapshots, std::nullopt},
    {AppToolsAction::quickURLs, "quickURLs", QT_TRANSLATE_NOOP("AppToolsAction", "Quick URLs across locales"),
     QT_TRANSLATE_NOOP(
         "AppToolsAction",
         "Set privacy / marketing / support URLs across every App Store locale at once instead of editing one "
         "locale at a time."),
     AppIntent::Kind::openBulkURLs, AppView::markets},
    {AppToolsAction::competitors, "competitors", QT_TRANSLATE_NOOP("AppToolsAction", "Competitors"),
     QT_TRANSLATE_NOOP("AppToolsAction", "See the apps ranking alongside yours for tracked keywords across markets."),
     AppIntent::Kind::openCompetitors, std::nullopt},
    {AppToolsAction::keywordCountryScan, "keywordCountryScan",
     QT_TRANSLATE_NOOP("AppToolsAction", "Country keyword scan"),
     QT_TRANSLATE_NOOP("AppToolsAction",
                       "Run one keyword across every storefront country in one go to compare ranks worldwide."),
     AppIntent::Kind::openCountryScan, AppView::research},
    {AppToolsAction::keywordDensity, "keywordDensity",
     QT_TRANSLATE_NOOP("AppToolsAction", "Keyword density across listings"),
     QT_TRANSLATE_NOOP(
         "AppToolsAction",
         "See which tracked terms appear in which locales' titles, subtitles, keywords, and descriptions."),
     AppIntent::Kind::openKeywordDensity, AppView::research},
    {AppToolsAction::exportKeywordsCSV, "exportKeywordsCSV",
     QT_TRANSLATE_NOOP("AppToolsAction", "Export keywords as CSV…"),
     QT_TRANSLATE_NOOP(
         "AppToolsAction",
         "Save the current keyword set with ranks and metadata as a CSV — useful for spreadsheets or sharing."),
     AppIntent::Kind::exportKeywordsCSV, AppView::research},
}};

const Tool& tool(AppToolsAction action)
{
    // No bounds check: the value must be a real enumerator with a row in the table.
    return kTools[std::size_t(action)];
}

} // namespace

QString rawValue(AppToolsAction action)
{
    // Raw names must stay within Latin-1, as both directions of the conversion read them that way.
    // They are not translated, so they stay the same in every language.
    return QString::fromLatin1(tool(action).raw);
}

std::optional<AppToolsAction> fromRaw(const QString& raw)
{
    // An exact, case-sensitive search: "snapshots" finds its action, while "Snapshots" or an empty
    // text gives no value.
    for (const Tool& entry : kTools) {
        if (raw == QLatin1String(entry.raw))
            return entry.action;
    }
    return std::nullopt;
}

QString title(AppToolsAction action)
{
    // Translated on each call, so the text follows the language installed at that moment; a caller
    // that keeps the string must ask again after a language change.
    return ToolText::tr(tool(action).title);
}

QString toolTip(AppToolsAction action)
{
    return ToolText::tr(tool(action).toolTip);
}

AppIntent::Kind intentKind(AppToolsAction action)
{
    return tool(action).intent;
}

std::optional<AppView> workspaceFirst(AppToolsAction action)
{
    return tool(action).workspace;
}

bool appliesTo(AppToolsAction action, Storefront store)
{
    // For a Google Play app, `quickURLs` maps to `openBulkURLs` and gives false, while `snapshots`
    // maps to `openSnapshots` and gives true.
    return AppIntent::appliesTo(tool(action).intent, store);
}

} // namespace apptools
