#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class AppRecord;
class Localization;
class ModelContext;

// Turning the App Store keyword fields of an app's listing into tracked keywords: the sources, the parsed
// terms, the storefront each is tracked in and whether it already is. Pure but for importSelected.
namespace keywordtools {

// The source value that stands for every source localization at once.
inline const QString kAllLocales = QStringLiteral("__all__");

// The field's terms in order: split at commas, each trimmed of spaces and tabs (line breaks stay), empty ones
// dropped; letter case and repeats kept.
QStringList splitKeywordField(const QString& field);

struct ImportEntry {
    QString locale;
    QString term;  // as written, trimmed
    // Two entries of one locale whose terms differ only in letter case share it.
    QString key() const { return locale + u'|' + term.toLower(); }
    friend bool operator==(const ImportEntry&, const ImportEntry&) = default;
};

// The longest term offered, in UTF-16 units: the keyword field's own budget, so a longer one was never a keyword.
inline constexpr qsizetype kLongestImportTerm = 100;
// The most terms one opening of the sheet offers.
inline constexpr qsizetype kMostImportTerms = 10000;

// The localizations whose keyword field holds more than spaces and tabs: the primary locale's first, the others
// by code.
QList<Localization*> importSources(const AppRecord& app);

// What the chosen source offers, and what it leaves out, so the sheet can say so.
struct ImportOffer {
    QList<ImportEntry> entries;
    qsizetype tooLong = 0;       // terms longer than kLongestImportTerm
    qsizetype pastTheLimit = 0;  // terms that fit but come after the first kMostImportTerms
};
// The entries of the chosen source: every source localization's terms for kAllLocales, else the terms of the
// app's first localization with that code (none when there is no such localization); at most kMostImportTerms
// of them, none longer than kLongestImportTerm. Terms left out are counted, not copied, so a field of a million
// terms costs one pass over its text.
ImportOffer offeredEntries(const AppRecord& app, const QString& selectedLocale);
// offeredEntries()'s entries.
QList<ImportEntry> parsedEntries(const AppRecord& app, const QString& selectedLocale);
// The storefront an entry of `locale` is tracked in: the picked country (trimmed, lower-cased, "us" when empty)
// for one source, the locale's default storefront for all of them.
QString importTargetCountry(const QString& selectedLocale, const QString& pickedCountry, const QString& locale);
// The source chosen when the sheet opens: all of them for two or more, the only one, else the primary locale.
QString initialImportSource(const AppRecord& app);
// The picked country once the sheet opens on `source`: the source's default storefront while it still is
// "us" and one locale is chosen; otherwise as it was.
QString openingImportCountry(const QString& source, const QString& current);

// The app's tracked (lower-cased term, country) pairs, made once when the keywords change, so that a row's
// "already tracked" is one look-up.
class TrackedKeywords {
public:
    explicit TrackedKeywords(const AppRecord& app);
    bool contains(const QString& term, const QString& country) const;

private:
    QSet<QString> m_keys;
};

// Inserts one keyword per selected, untracked (term, target country) pair of `entries`, the first spelling
// winning, and saves (a failed save leaves them pending). Gives the number inserted.
qsizetype importSelected(ModelContext& context, AppRecord& app, const QList<ImportEntry>& entries,
                         const QSet<QString>& selectedKeys, const QString& selectedLocale, const QString& pickedCountry);

} // namespace keywordtools
