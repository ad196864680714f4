#pragma once

#include "model/records/AIField.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AIService;
class AppRecord;
struct ListingDraft;
class Localization;

// The listing editor's AI actions across an app's locales: translate one field of a locale into every other
// locale, bring the primary's unpushed changes into one locale, and fill one locale's empty texts from the
// primary. App Store only. Each run translates the source's six texts as one draft (the whole listing is the
// context) and writes only the chosen fields; what it wrote stays unpushed.
//
// - The outcome of the last run to end is one line (result()); a run that fails for every target, or for some,
//   says so in the failure or partial tone.
// - A text in which nothing reads translates into nothing: a Propagate from it is refused, and a Sync or Fill
//   neither asks for nor writes a field the primary leaves blank; with nothing left, nothing is sent.
// - A translation that answers an empty text for a field whose source holds one is no translation: that target
//   fails and keeps its text. A failure line adds the service's description of the cause.
// - A text stored longer than its budget is named in the result line, which then takes the partial tone.
// - Which fields a Sync or Fill writes, and which targets a Propagate writes, is decided when the answer comes:
//   a field the user changed during the wait keeps what was typed, and the result line names it (for a
//   Propagate, the locales that kept it).
// - Busy state is per locale (and one propagated field), so several runs may go at once and one ending never
//   clears another's.
// - A run goes on when this object goes (the editor closed): it keeps its AI service alive, writes what it
//   translated, and only its report is lost. A target locale removed while a run waits is skipped.
// Main thread only; the app must stay in its context while this object lives.
class LocaleAIActions : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleAIActions)
public:
    // The editor's AI service, or none (then an action does nothing).
    using ServiceSource = std::function<std::shared_ptr<AIService>()>;

    struct Result {
        enum class Tone { success, partial, failure };
        QString text;
        Tone tone = Tone::success;
        bool operator==(const Result&) const = default;
    };

    LocaleAIActions(AppRecord& app, ServiceSource service, QObject* parent = nullptr);

    std::optional<AIField> propagatingField() const { return m_propagatingField; }
    const std::optional<QString>& propagateProgress() const { return m_progress; }
    const std::optional<Result>& result() const { return m_result; }
    bool isSyncing(const QString& code) const { return m_syncing.contains(code); }
    bool isFilling(const QString& code) const { return m_filling.contains(code); }

    // Whether `field` of `source` has anything to translate: not when nothing of it reads.
    static bool canPropagate(AIField field, const Localization& source);
    // Translates `field` of `source` into every other locale of the app and writes it there; refused, with a
    // result line, when there is nothing to translate (canPropagate).
    QCoro::Task<> propagateField(AIField field, Localization* source);
    // Writes into `target` the primary's fields that differ from their baselines, translated.
    QCoro::Task<> syncFromPrimary(Localization* target);
    // Writes into `target` its empty texts, translated from the primary.
    QCoro::Task<> fillMissing(Localization* target);

signals:
    // Any of the state above changed.
    void changed();

private:
    enum class Kind { sync, fill };
    // The fields a Sync or Fill wrote into its target, and those it left because the user typed into them.
    struct Written {
        QSet<AIField> fields;
        QSet<AIField> kept;
        QSet<AIField> overBudget;  // written, and longer than the store takes
    };
    QCoro::Task<> translateInto(Kind kind, Localization* target);
    // Writes the answer into each field whose text is still what it was when the run started.
    static Written write(AIService& service, const ListingDraft& answer, Localization& target,
                         const QMap<AIField, QString>& started);
    static Result writtenResult(Kind kind, const QString& code, const Written& written);
    // `cause`: the service's description of the failure, when it gave one.
    static Result failedResult(Kind kind, const QString& cause);
    // "2 fields over their limit: description, title." naming what was stored over its budget.
    static QString overBudgetLine(const QStringList& names);
    // The settings' model (AIService::defaultModelId).
    QString aiModel() const;
    void setResult(std::optional<Result> result);

    AppRecord& m_app;
    ServiceSource m_service;
    std::optional<AIField> m_propagatingField;
    std::optional<QString> m_progress;
    std::optional<Result> m_result;
    QSet<QString> m_syncing;
    QSet<QString> m_filling;
};
