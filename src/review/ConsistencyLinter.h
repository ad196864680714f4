#pragma once

#include "model/records/ListingField.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class AppRecord;
class Localization;

// The App Store rules every locale of an app's listing is checked against: fields over their budget, keyword
// terms the title or subtitle already index, wasted spaces and under-filled keyword fields, very short
// descriptions, titles and subtitles left as the primary locale has them, and web addresses that disagree
// between locales. A Google Play app is checked by the same rules over the same fields.
//
// Pure and synchronous: it reads the current (editable, unpushed) texts of the app's records, writes nothing
// and keeps nothing, so every call works from the data as it is now. Main thread only, as every reader of the
// main model context. Callers: the consistency audit sheet and the app overview's figures.
class ConsistencyLinter {
    Q_DECLARE_TR_FUNCTIONS(ConsistencyLinter)
public:
    // Declared in rising order; the result lists errors first.
    enum class Severity { info, warning, error };
    static QString rawValue(Severity severity);
    // None for any other text.
    static std::optional<Severity> severityFromRaw(QStringView raw);

    // One result. `id` is new on every run, so two findings are equal only when they come from the same run.
    struct Finding {
        QUuid id;
        Severity severity = Severity::info;
        QString scope;                  // the locale code as stored, or kUrlScope for a finding across locales
        QString message;                // one line
        std::optional<QString> detail;
        std::optional<QString> fix;     // every rule sets one
        bool operator==(const Finding&) const = default;
    };

    // The scope of the findings about web addresses, which concern several locales at once.
    static QString urlScope() { return QStringLiteral("URLs"); }

    // Every finding of the app: each locale in the app's order, then the web addresses, sorted by severity.
    static QList<Finding> run(const AppRecord& app);
    // The findings of one locale, in rule order; `primary` is the app's primary localization, if any.
    static QList<Finding> checkLocale(const Localization& localization, const Localization* primary,
                                      const AppRecord& app);
    // Privacy policy, marketing and support addresses, in that order.
    static QList<Finding> urlFindings(const AppRecord& app);
    static std::optional<Finding> urlDivergence(const AppRecord& app, ListingField field, const QString& label);
    // Stable: errors, then warnings, then infos, each in the order they were found.
    static void sortBySeverity(QList<Finding>& findings);
};

size_t qHash(const ConsistencyLinter::Finding& finding, size_t seed = 0);
