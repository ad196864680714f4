#pragma once

#include "app/palette/PaletteItem.h"
#include "ui/theme/ColorRole.h"

#include <QList>
#include <QString>

class AppRecord;

// The words and colours of the command palette's sheet, decided here so that they can be checked without a
// window.
namespace palettetext {

// The badge a row carries for its kind, and the colour of its icon.
struct KindBadge {
    QString symbol;
    QString word;   // "APP"
    QString help;   // the badge's tooltip and accessibility label
    ColorRole colour;
};
KindBadge kindBadge(PaletteItem::Kind kind);

QString shortcutToolTip(const QString& shortcut);
QString shortcutAccessibleName(const QString& shortcut);

// The empty list's title: nothing typed yet, or nothing found.
QString emptyTitle(const QString& query);
// The examples of the empty list's help lines, quoted: the first app's name and the first tracked keyword
// (walking the apps in order), or stand-ins when there is none.
QString appExample(const QList<AppRecord*>& apps);
QString keywordExample(const QList<AppRecord*>& apps);

// The footer's count: "1 result", "0 results"; or, when the cap cut the list, the chip's "Top 80 of 312 ·
// type to refine".
bool isCut(int shown, int totalMatches);
QString countText(int shown);
QString countToolTip();
QString cutText(int shown, int totalMatches);
QString cutToolTip();
QString cutAccessibleName(int shown, int totalMatches);

} // namespace palettetext
