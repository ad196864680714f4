#pragma once

#include "overview/OverviewAction.h"
#include "ui/theme/ColorRole.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

class AppRecord;
class Keyword;
class Localization;

// One button of a card: its label and what it asks for.
struct FeedButton {
    QString label;
    OverviewAction action;
    bool operator==(const FeedButton&) const = default;
};

// One card of "What's next". `id` names the rule that made it; a list never holds one id twice.
struct FeedItem {
    QString id;
    int priority = 0;  // 0 first
    ColorRole tint = ColorRole::Accent;
    QString icon;      // a symbol name
    QString title;
    QString subtitle;
    FeedButton primary;
    std::optional<FeedButton> secondary;
};

// The counted figures the feed reads.
struct FeedFigures {
    int localesCount = 0;
    int keywordsCount = 0;
    int scannedKeywordsCount = 0;
    int dirtyCount = 0;
    int staleCount = 0;
    int lintErrors = 0;
    int lintWarnings = 0;
};

// The lists the feed names from, each already in the order its card lists them.
struct FeedInputs {
    QList<Keyword*> nearTopKeywords;              // latest rank 11…50, best first
    QList<Keyword*> rankDropKeywords;             // fell more than 10 places in 14 days, largest fall first
    QList<Localization*> localesMissingReleaseNotes;
    QList<Localization*> localesMissingRequired;
};

// The next actions waiting on the user for one app, most urgent first. Pure: reads the app's version, brief,
// and at most the first three names of each list; writes nothing.
class ActionFeed {
    Q_DECLARE_TR_FUNCTIONS(ActionFeed)
public:
    static QList<FeedItem> build(const AppRecord& app, const FeedFigures& figures, const FeedInputs& inputs);

    // An App Store app whose edited version no longer takes metadata edits; never a Google Play app, nor an
    // app whose edited version's state is unknown.
    static bool isVersionLocked(const AppRecord& app);
    // The first three names joined by ", ", then " + N more" for the rest.
    static QString nameList(const QStringList& names);
};
