#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AppRecord;
class Localization;

// The one order of an app's locales on every screen: the primary locale first, then by English display name
// in plain code-point order (case-sensitive, no collation: "Chinese (Simplified)" before "Chinese
// (Traditional)", and a code with no English name, which begins in lower case, after every name). Sorts are
// stable, so locales of equal names keep the order they came in.
namespace localeorder {

// Whether `a` comes before `b` when `primary` is the app's primary locale (compared exactly).
bool isBefore(const QString& a, const QString& b, const QString& primary);
// The app's locales in this order, ties in stored order.
QList<Localization*> sorted(const AppRecord& app);
void sortCodes(QStringList& codes, const QString& primary);

} // namespace localeorder
