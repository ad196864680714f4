#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AppRecord;
class AppSettings;
class Keyword;

// What the add row and the selection bar do to the text typed and to the selected keywords. The changing
// functions change the keywords only and say whether anything is left to save; the caller saves once.
namespace keywords {

// A country field's text as the field keeps it: lower case, letters only (any script, but none in which nothing
// reads), at most two.
QString normalizeCountryInput(const QString& typed);
// The country a new keyword gets from the field: its storefrontCode, "us" when that is empty.
QString submittedCountry(const QString& field);
// The term a new keyword gets from the add row's field: trimmed of spaces and tabs, otherwise as typed; none when
// nothing in it reads (text::isBlank), which is no term to track.
std::optional<QString> submittedTerm(const QString& field);
// The add row's first country: the storefront of the app's primary locale, else the settings' default when it
// names one (storefrontCode), else "us".
QString prefillCountry(const AppRecord& app, const AppSettings* settings);

// The app's keywords whose identity is in `selected`, in the app's order; others are ignored.
QList<Keyword*> selectedKeywords(const AppRecord& app, const QSet<const Keyword*>& selected);

void setFavoriteForSelection(const QList<Keyword*>& keywords, bool favorite);
// Adds the tag, trimmed of spaces and tabs and otherwise as typed, at the end of every keyword that lacks it
// (exactly, case and all). False, changing nothing, when nothing that reads is left after trimming.
bool applyTagToSelection(const QList<Keyword*>& keywords, const QString& tag);
// Moves every keyword to the code's storefrontCode; no other check. False, changing nothing, when that is empty.
bool applyCountryToSelection(const QList<Keyword*>& keywords, const QString& code);

} // namespace keywords
