#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;

// What the translate sheet offers and shows for each target locale. Pure functions over its state.
namespace translatetargets {

// The codes of the app's localizations other than `sourceLocale`, in code point order; duplicates kept.
QStringList available(const AppRecord& app, const QString& sourceLocale);

enum class Mark { none, translated, failed, hasPanels };
// A finished target reads translated even when a later run failed on it; the error block says why.
Mark markFor(const QString& code, const QSet<QString>& completed, const QMap<QString, QString>& errors,
             bool hasPanels);

// The locale the open button offers: the first completed code in code point order.
std::optional<QString> openChoice(const QSet<QString>& completed);

} // namespace translatetargets
