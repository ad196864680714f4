#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// The cheat sheet of the main window's keyboard shortcuts: four titled groups of items, each with the keys as
// this desktop writes them, one cap per key ("Ctrl", "Shift", "P"). It only describes the shortcuts; the menus
// and views own them. Built once per process; main thread only.
namespace shortcuttable {

struct Item {
    int id = 0;         // unique in the table, stable for the whole process
    QString title;
    QString detail;
    QStringList keys;   // one cap per key, left to right
};

struct Group {
    QString title;
    QList<Item> items;
};

// The caps of a key sequence in the desktop's notation: Ctrl+Shift+P gives "Ctrl", "Shift", "P".
QStringList caps(const QKeySequence& sequence);

const QList<Group>& allGroups();

// The items whose title, detail or caps joined with single spaces contain the query, trimmed of spaces and tabs
// and compared in lower case; the whole table for an empty query. Group titles are never matched; a group
// without a match is left out; the table's order always holds.
QList<Group> filtered(const QString& query);

} // namespace shortcuttable
