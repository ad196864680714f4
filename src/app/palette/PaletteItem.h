#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class AppNavigationModel;

// One row of the command palette. Its action owns what it needs (the record it names), captured when the row
// was built; rows live from one build to the next and are never saved.
struct PaletteItem {
    // In this order; the view colours a row's icon and draws its badge by it.
    enum class Kind { app, locale, keyword, action };

    QUuid id;  // new for every row of every build
    QString title;
    QString subtitle;
    QString icon;  // symbol name
    Kind kind = Kind::action;
    int score = 0;
    // What picking the row does to the window's navigation. Main thread only.
    std::function<void(AppNavigationModel&)> action;
    // The menu shortcut that runs the same command without the palette, as this desktop writes it. The palette
    // shows it; it does not install it.
    std::optional<QString> shortcut;
};

// What the palette shows: the best rows first, cut at the cap, and how many rows matched before the cut.
struct PaletteResults {
    QList<PaletteItem> items;
    int totalMatches = 0;
};
