#pragma once

#include <QList>
#include <QString>

// The words for changes whose answer never came, wherever the program tells of them (PushCheck.h says what such a
// change is). A place that speaks of one locale names its change; one that speaks of several names their kind when
// they share one, and calls them changes when they do not: a creation or a removal called a push would have the
// person look for texts that were never sent.
namespace pushcheck {

// What the change under way does to its locale. A creation is checked as a push is, by its texts; a removal by whether
// the store still lists the half of the locale whose delete went out. Each is told in its own words.
enum class Change { push, creation, removal };

// What the changes waiting for a check are, told together: all of one kind, or of several.
enum class Awaited { push, creation, removal, mixed };

// Of one change.
Awaited awaitedOf(Change change);
// Of these changes; a push for none.
Awaited awaitedOf(const QList<Change>& changes);

// "Push not confirmed", "Creation not confirmed", "Removal not confirmed", "Changes not confirmed": as a title or a
// status of its own.
QString notConfirmedTitle(Awaited awaited);
// The same inside a line: "push not confirmed", …
QString notConfirmedInLine(Awaited awaited);
// "App Store Connect never answered the last push of 2 locales, so whether it took them is not known yet. Quorvix
// pulls the app to find out." in the words of the changes: `store` names who never answered (theStore() where the
// store is not named), `what` the locales ("de-DE", "2 locales"), `several` whether they are more than one, and
// `nextStep` ends it (pushcheck::nextStep).
QString neverAnswered(Awaited awaited, const QString& store, const QString& what, bool several,
                      const QString& nextStep);
// "The store", to begin neverAnswered where no store is named.
QString theStore();

} // namespace pushcheck
