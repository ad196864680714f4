#include "app/palette/PaletteText.h"

#include "app/palette/CommandPalette.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace palettetext {

namespace {

struct PaletteText {
    Q_DECLARE_TR_FUNCTIONS(CommandPaletteView)
};

QString quoted(const QString& text)
{
    return PaletteText::tr("\"%1\"").arg(text);
}

} // namespace

KindBadge kindBadge(PaletteItem::Kind kind)
{
    switch (kind) {
    case PaletteItem::Kind::app:
        return {QStringLiteral("app.fill"), PaletteText::tr("APP"),
                PaletteText::tr("App — picks this app and opens it in the workspace."), ColorRole::Accent};
    case PaletteItem::Kind::locale:
        return {QStringLiteral("globe"), PaletteText::tr("LOCALE"),
                PaletteText::tr("Locale — jumps to the Markets editor for this market."), ColorRole::Blue};
    case PaletteItem::Kind::keyword:
        return {QStringLiteral("key"), PaletteText::tr("KEYWORD"),
                PaletteText::tr("Keyword — opens this tracked keyword in Research."), ColorRole::Teal};
    case PaletteItem::Kind::action:
        break;
    }
    return {QStringLiteral("play.circle.fill"), PaletteText::tr("ACTION"),
            PaletteText::tr("Action — runs a command (sync, push, scan, open a tool…)."), ColorRole::Orange};
}

QString shortcutToolTip(const QString& shortcut)
{
    return PaletteText::tr("Press %1 from anywhere in the app to run this without opening the palette.").arg(shortcut);
}

QString shortcutAccessibleName(const QString& shortcut)
{
    return PaletteText::tr("Shortcut: %1").arg(shortcut);
}

QString emptyTitle(const QString& query)
{
    return query.isEmpty() ? PaletteText::tr("Start typing to search") : PaletteText::tr("No matches");
}

QString appExample(const QList<AppRecord*>& apps)
{
    return quoted(apps.isEmpty() ? PaletteText::tr("Mirtobelan") : text::isolated(text::shownName(apps.first()->name())));
}

QString keywordExample(const QList<AppRecord*>& apps)
{
    for (const AppRecord* app : apps) {
        if (!app->keywords().isEmpty())
            return quoted(app->keywords().first()->term());
    }
    return quoted(PaletteText::tr("meal planner"));
}

bool isCut(int shown, int totalMatches)
{
    return shown < totalMatches;
}

QString countText(int shown)
{
    return text::countedNoun(shown, PaletteText::tr("result"));
}

QString countToolTip()
{
    return PaletteText::tr("Up to %1 results shown. Add more characters to narrow if needed.").arg(CommandPalette::kCap);
}

QString cutText(int shown, int totalMatches)
{
    return PaletteText::tr("Top %1 of %2 · type to refine").arg(shown).arg(totalMatches);
}

QString cutToolTip()
{
    return PaletteText::tr("Showing the best %1 matches. You can pick any of them — typing more characters narrows "
                           "the list further if you need a specific one.")
        .arg(CommandPalette::kCap);
}

QString cutAccessibleName(int shown, int totalMatches)
{
    return PaletteText::tr("Showing top %1 of %2 matches. You can pick any visible match, or type more characters "
                           "to narrow the list.")
        .arg(shown)
        .arg(totalMatches);
}

} // namespace palettetext
