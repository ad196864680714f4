#pragma once

#include "keywords/engine/KeywordFieldOptimizer.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppRecord;
class Localization;
class ModelContext;

// One showing of the keyword-field optimizer for one App Store locale: the plan computed on request only, and
// Apply and Undo, which write the locale's keyword field and modification date alone (never the pulled
// baseline, so an applied proposal is an unpushed change and an undone one is not). Main thread only.
class KeywordOptimizerSession {
public:
    KeywordOptimizerSession(AppRecord& app, Localization& localization, ModelContext& context);

    const std::optional<KeywordOptimizationPlan>& plan() const { return m_plan; }
    bool isApplied() const { return m_applied; }
    bool canUndo() const { return m_previousKeywords.has_value(); }
    // The plan would leave the field exactly as it is: nothing added or dropped and the same text.
    bool changesNothing() const;
    bool canApply() const { return m_plan && !changesNothing() && !m_applied; }
    // The storefront of the locale (lower case) and how many of the app's keywords track it.
    QString country() const;
    qsizetype poolSize() const;

    // A fresh plan; discards the undo point.
    void recompute();
    // Writes the proposal computed last and saves (a failed save keeps the change pending). False when there is
    // nothing to apply.
    bool apply();
    // Restores the field and its date exactly as they were before Apply, and saves.
    bool undo();

private:
    AppRecord& m_app;
    Localization& m_localization;
    ModelContext& m_context;
    std::optional<KeywordOptimizationPlan> m_plan;
    bool m_applied = false;
    std::optional<QString> m_previousKeywords;
    std::optional<QDateTime> m_previousUpdatedAt;
};
