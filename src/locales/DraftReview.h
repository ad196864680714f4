#pragma once

#include "ai/core/LocalizationResult.h"

#include <QMap>
#include <QString>
#include <QStringList>

// How both stores' locale creation keeps the drafts under review: pure steps over the two maps.
namespace draftreview {

// The same draft for every target, and no failure: what a run without a source prepares.
template <typename Draft>
LocalizationResult<Draft> allAlike(const QStringList& targets, const Draft& draft)
{
    LocalizationResult<Draft> review;
    for (const QString& code : targets)
        review.drafts.insert(code, draft);
    return review;
}

// The result of a first translation, with the source texts standing in for every target that failed, so the
// review shows something to edit; its failure text stays in `errors`.
template <typename Draft>
LocalizationResult<Draft> withSourceForFailures(LocalizationResult<Draft> result, const QStringList& targets,
                                                const Draft& source)
{
    for (const QString& code : targets) {
        if (!result.drafts.contains(code))
            result.drafts.insert(code, source);
    }
    return result;
}

// A second translation merged into the review: a success replaces its draft and clears its error; a failure
// sets its error and keeps the draft it had.
template <typename Draft>
LocalizationResult<Draft> merged(LocalizationResult<Draft> review, const LocalizationResult<Draft>& again)
{
    for (auto it = again.drafts.cbegin(); it != again.drafts.cend(); ++it) {
        review.drafts.insert(it.key(), it.value());
        review.errors.remove(it.key());
    }
    for (auto it = again.errors.cbegin(); it != again.errors.cend(); ++it)
        review.errors.insert(it.key(), it.value());
    return review;
}

// Only the drafts of the locales that failed, with their failures, so the review shows what is left to do.
template <typename Draft>
LocalizationResult<Draft> leftToCreate(const QMap<QString, Draft>& drafts, const QMap<QString, QString>& failures)
{
    LocalizationResult<Draft> left;
    left.errors = failures;
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        left.drafts.insert(it.key(), drafts.value(it.key()));
    return left;
}

} // namespace draftreview
