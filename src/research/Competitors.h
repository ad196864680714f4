#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AppRecord;

// The apps that keep showing up beside the selected one in its keywords' newest scans. Pure: reads the records,
// never writes them, fetches nothing.
namespace competitors {

struct CompetitorEntry {
    qint64 trackId = 0;
    QString name;  // from the first snapshot of the app met
    std::optional<QString> artistName;
    std::optional<QString> iconURL;
    qint64 appearances = 0;     // top-app slots it holds over the newest scans
    QSet<QString> keywordTerms; // the terms whose newest scan lists it, exactly as tracked

    friend bool operator==(const CompetitorEntry&, const CompetitorEntry&) = default;
};

// Every app of the top apps of each keyword's newest scan (the app itself left out when its track id is
// known), most slots first, equal counts by name in the reader's order, case aside. Top apps that do not
// decode count as none. Throws StoreError when the store cannot be read.
QList<CompetitorEntry> aggregateCompetitors(const AppRecord& app);
// The entries whose name, developer or one of whose terms holds the query (trimmed of spaces and tabs, case
// aside), in list order; all of them for an empty query.
QList<CompetitorEntry> filteredCompetitors(const QString& query, const QList<CompetitorEntry>& list);
// The terms in plain order, joined with ", "; past four, the first four and " +N more".
QString competitorTermsSummary(const QSet<QString>& terms);

} // namespace competitors
