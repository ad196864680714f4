#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class AppRecord;

// The two issue sets of an app's locale list, which its toolbar counts and its "issues only" switch filters by.
struct AttentionSets {
    // Locales with unpushed changes, out of sync with the primary, missing a required text, over a budget, or with a
    // change not done whole: one whose answer never came, or a removal the store took in part.
    QSet<QString> attentionLocales;
    // Locales with an empty required text, once per locale, in locale order (the primary first).
    QStringList missingRequiredLocales;

    bool operator==(const AttentionSets&) const = default;

    // One full pass over the app's locales.
    static AttentionSets of(const AppRecord& app);
    // The change key of the sets, six decimal numbers joined by "-": the app's identity, then how many of its
    // locales there are, how many are dirty, how many out of sync with the primary, how many miss a required
    // text and how many are over a budget. The last two are what typing in an already dirty locale changes,
    // so a locale typed over its budget or emptied of its title is never missed.
    static QString keyOf(const AppRecord& app);
    static QString key(const AppRecord& app, qsizetype locales, qsizetype dirty, qsizetype outOfSync,
                       qsizetype missingRequired, qsizetype overLimit);
};
