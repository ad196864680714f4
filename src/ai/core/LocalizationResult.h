#pragma once

#include <QMap>
#include <QString>

// What a translation run over several target locales gives: a draft per locale whose reply could be read and
// a failure text per locale that failed. Every target is a key of exactly one of the two maps, unless the run
// was cancelled: then the target under way and those after it are in neither.
template <typename Draft>
struct LocalizationResult {
    QMap<QString, Draft> drafts;
    QMap<QString, QString> errors;
    bool cancelled = false;

    bool operator==(const LocalizationResult&) const = default;
};
