#pragma once

#include <QList>
#include <QString>

#include <optional>

class AppRecord;
class Keyword;

// What the Markets keyword panel lists for one locale: the app's keywords of the locale's storefront, best
// newest rank first. Main thread only.
namespace keywordpanel {

// The storefront whose keywords a locale shows: the one every adding path stores keywords under, so "ja" looks
// for "jp" and "zh-Hans" for "cn".
QString panelCountry(const QString& locale);

struct PanelKeyword {
    Keyword* keyword = nullptr;
    bool scanned = false;                  // has at least one scan
    std::optional<qint64> latestPosition;  // of the newest scan (the first stored among equal times)
};

// The keywords whose country, lower-cased, is `country`, ordered by the newest scan's position (absent ones
// last), then by term in code-point order after canonical composition (capitals before small letters). Their
// newest scans come from one read of the store for the whole list. Throws StoreError when the store cannot be read.
QList<PanelKeyword> panelKeywords(const AppRecord& app, const QString& country);

// "#5", or "—" without a scan or without a position in the newest one.
QString rankText(const PanelKeyword& entry);

} // namespace keywordpanel
