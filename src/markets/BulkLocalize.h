#pragma once

#include "model/records/AIField.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class AppRecord;
class Localization;
struct ListingDraft;

// Which locales the markets workspace's "Translate empty fields" fills, from which, and what its bar says.
// The six App Store texts take part (the web addresses and the Google Play texts never do); a text is empty
// when nothing of it reads (aifield::emptyIn). Only a text the primary holds can fill one: a blank text translates
// into nothing, so a field blank in the primary too is neither asked for nor written.
namespace bulklocalize {

// From this many targets on the run asks first.
constexpr int kConfirmThreshold = 5;

// The app's locales other than the primary one with at least one empty text that the primary holds, in stored
// order.
// Computed afresh at every call: it follows every edit.
QList<Localization*> targets(const AppRecord& app);
// The first locale carrying the app's primary code; null when there is none.
Localization* source(const AppRecord& app);
// Whether the action is offered as "Connect AI" (an App Store app without a key) instead of the run.
bool offersConnect(const AppRecord& app, bool hasKey);
// Whether the run's button may start a run now; `targetCount` is targets(app).size() when the caller has it.
bool canStart(const AppRecord& app, bool hasKey, bool running);
bool canStart(const AppRecord& app, bool hasKey, bool running, qsizetype targetCount);

// What one arrived translation writes into its target: the texts empty now, and held by the source, that the
// translation fills.
// `answeredEmpty` is set when it writes nothing although the source has text for an empty field: the model
// answered without the texts asked for, which is a failure and no filled locale.
struct Fill {
    QSet<AIField> fields;
    bool answeredEmpty = false;
};
Fill fillFor(const Localization& target, const ListingDraft& translation, const ListingDraft& source);

} // namespace bulklocalize

class BulkLocalizeText {
    Q_DECLARE_TR_FUNCTIONS(BulkLocalizeText)
public:
    static QString title();
    // `targetCount` as in bulklocalize::canStart.
    static QString statusLine(const AppRecord& app, bool hasKey);
    static QString statusLine(const AppRecord& app, bool hasKey, qsizetype targetCount);
    static QString buttonTitle();
    static QString buttonToolTip(const AppRecord& app, bool running);
    static QString buttonToolTip(const AppRecord& app, bool running, qsizetype targetCount);
    static QString connectTitle();
    static QString connectToolTip();
    static QString startingProgress();
    // "Translating to German (Germany) (2 of 5)…"
    static QString progress(const QString& code, int done, int total);

    static QString confirmTitle(int targets);
    static QString confirmMessage(const QString& primaryCode);
    static QString confirmAction(int targets);

    // The line a finished run leaves: the locales filled, and how many of the targets failed when any did.
    static QString outcome(int filled, int failed, int targets);
    // One line per failed locale: "de-DE: HTTP 500 …".
    static QString failureDetails(const QMap<QString, QString>& failures);
    static QString emptyAnswer();
    // "Stopped after 2 of 5 locales." for a run ended by Stop.
    static QString stopped(int asked, int targets);
    static QString stopTitle();
    static QString stoppingTitle();
    static QString stopToolTip();
    // "2 fields over their limit: de-DE description, fr-FR title." for texts stored over their budget, each named
    // by its locale and field.
    static QString overBudget(QStringList fields);
};
