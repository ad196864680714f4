#pragma once

#include "model/records/ListingField.h"
#include "model/records/Storefront.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>

class AppRecord;
class ModelContext;

// The rules of Quick URLs: one value of each web-address field written into every locale of an app. Nothing
// here writes a baseline, so every locale an apply changes counts as unpushed until the next push. Main thread.
namespace quickurls {

struct UrlField {
    ListingField field;
    const char* key;          // the stored field's name, for object names
    const char* label;        // marked for translation in the "BulkURLsSheet" context
    const char* help;         // likewise
    const char* placeholder;  // an example address, not translated
};

// The three fields in the order they are shown and the order "Apply all three" applies them.
const std::array<UrlField, 3>& fields();
QString label(const UrlField& field);
QString help(const UrlField& field);

// The warning for a typed address, none when it is blank or fine: an http or https scheme (any letter case),
// then the URL parser in strict mode.
std::optional<QString> validate(const QString& text);

enum class Tone { secondary, orange, green };
struct Status {
    QString text;
    Tone tone;
};
// How uniform one field is over every locale's stored value: values alike but for surrounding spaces and
// tabs count as one, and one in which nothing reads counts as not set.
Status fieldStatus(const QStringList& values);
// The stored values of `field`, one per locale of the app, in the app's order.
QStringList fieldValues(const AppRecord& app, ListingField field);
// "Current (primary en-US): https://…", "—" for a missing primary locale or a value in which nothing reads.
QString currentLine(const AppRecord& app, ListingField field);

// Whether any text, trimmed, is non-empty; whether any draws a warning; the "Apply all three" tooltip.
bool hasAnyValue(const QStringList& texts);
// Whether one field's typed address may be applied through its own button: not blank. A format warning does not
// stop it (the push review flags such an address before it reaches the store); it stops only "Apply all three".
bool canApply(const QString& text);
bool hasAnyWarning(const QStringList& texts);
QString applyAllToolTip(const QStringList& texts);

// The empty state's description for an app with no locales, naming its store.
QString noLocalesDescription(Storefront store);

struct Applied {
    int changed = 0;
    std::optional<QString> saveFailure;  // the store's description; the writes stay pending
};
// Writes `value`, trimmed, into `field` of every locale whose stored value is not canonically equal to it,
// stamps their `updatedAt` with `now`, and saves the context whether or not anything changed.
Applied applyToAllLocales(AppRecord& app, ListingField field, const QString& value, ModelContext& context,
                          const QDateTime& now = QDateTime::currentDateTimeUtc());
// The outcome line of one apply: "Support URL → 2 locales.", "…: already uniform — nothing to change." or
// "…: couldn't save — <the store's text>".
QString resultMessage(const QString& label, const Applied& applied);

struct ApplyResult {
    QUuid id;
    QString label;
    QString message;
    bool isError = false;
};
// Files an outcome: the field's earlier line goes, the new one joins at the end (one line per field at most).
void recordResult(QList<ApplyResult>& results, const QString& label, const QString& message, bool isError);

} // namespace quickurls
