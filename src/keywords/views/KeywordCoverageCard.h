#pragma once

#include "keywords/engine/KeywordCoverage.h"
#include "ui/theme/ColorRole.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <optional>

class AppRecord;
class ModelContext;

// What the keyword coverage card says about an app's primary locale and what its "Pack into keywords" does: the
// figures come from keywordcoverage, the card words them, writes the packed field and saves. Main thread only.
class KeywordCoverageCard {
    Q_DECLARE_TR_FUNCTIONS(KeywordCoverageCard)
public:
    // The keywords field holds at most this many user-perceived characters.
    static constexpr qsizetype kFieldLimit = 100;

    // The report of the app's primary locale.
    static keywordcoverage::Report report(const AppRecord& app);
    // Deployed terms as a percentage of tracked ones; none when nothing is tracked.
    static std::optional<double> coverage(const keywordcoverage::Report& report);

    static QString title(const QString& localeName);
    static QString summary(const keywordcoverage::Report& report);
    static QString missingButtonText(qsizetype missing);
    // Where nothing is left to pack (`allMissing` empty, something tracked): the line beside the summary. Low
    // Priority terms are never missing but count as not deployed, so "all deployed" is said only when it is so.
    struct SettledFace {
        QString symbol;
        QString text;
        ColorRole role = ColorRole::Green;
    };
    static SettledFace settled(const keywordcoverage::Report& report);
    static QString bannerText(qsizetype added, const QString& localeName);
    static QString bannerAccessibleText(qsizetype added);
    static QString reviewToolTip(const QString& localeName);

    struct PackOutcome {
        QStringList added;            // empty when nothing was written
        std::optional<QString> error; // the text the card shows instead of the banner
    };

    // Appends the missing terms that fit to the primary locale's keywords field, stamps its updatedAt with
    // `now` and saves the context. A failed save leaves the written values in the record and says why.
    static PackOutcome pack(AppRecord& app, ModelContext& context, const QDateTime& now);
};
