/*
 * Keeps the three web-address fields alike across an app's locales and words the notices about
 * them. Typed text goes through validate and the hasAny checks, which decide on a warning and the
 * tooltip, while fieldValues collects the stored texts that fieldStatus sums up. applyToAllLocales
 * then writes one address into the records and saves them, and resultMessage turns its outcome
 * into a line for recordResult to file. The functions share no mutable state, so what one apply
 * leaves behind is in the records, the context and the caller's result list.
 */
#include "review/QuickUrls.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>

namespace quickurls {

// The list is built once, on the first call, and callers get a reference that stays good for the
// rest of the run. Its texts are only marked for translation here; label and help look them up.
const std::array<UrlField, 3>& fields()
{
    static const std::array<UrlField, 3> list{{
        {ListingField::privacyPolicyUrl, "privacyPolicyUrl", QT_TRANSLATE_NOOP("BulkURLsSheet", "Privacy Policy URL"),
         QT_TRANSLATE_NOOP("BulkURLsSheet", "Required by Apple. Linked from your App Store listing."),
         "https://www.example-app.com/privacy"},
        {ListingField::marketingUrl, "marketingUrl", QT_TRANSLATE_NOOP("BulkURLsSheet", "Marketing URL"),
         QT_TRANSLATE_NOOP("BulkURLsSheet", "Optional. Links to your app's website."), "https://www.example-app.com"},
        {ListingField::supportUrl, "supportUrl", QT_TRANSLATE_NOOP("BulkURLsSheet", "Support URL"),
         QT_TRANSLATE_NOOP("BulkURLsSheet", "Required. Where users go for help."),
         "https://www.example-app.com/support"},
    }};
    return list;
}

QString label(const UrlField& field)
{
    // Looked up on each call, so a translator installed later takes effect. The context has to be
    // the very string used in the markers above, or the lookup falls back to the English source
    // text.
    return QCoreApplication::translate("BulkURLsSheet", field.label);
}

QString help(const UrlField& field)
{
    return QCoreApplication::translate("BulkURLsSheet", field.help);
}

std::optional<QString> validate(const QString& text)
{
    const QString trimmed = text::trimSpaces(text);
    // Nothing that reads is no address: as an empty field, it draws no warning and is never applied.
    if (text::isBlank(trimmed))
        return std::nullopt;
    if (!trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QCoreApplication::translate("BulkURLsSheet",
                                           "Must start with https:// — App Store Connect rejects URLs without a scheme.");
    if (!QUrl(trimmed, QUrl::StrictMode).isValid())
        return QCoreApplication::translate("BulkURLsSheet", "Doesn't parse as a URL.");
    return std::nullopt;
}

Status fieldStatus(const QStringList& values)
{
    const qsizetype total = values.size();
    QSet<QString> distinct;
    qsizetype empty = 0;
    for (const QString& value : values) {
        const QString trimmed = text::trimSpaces(value);
        if (text::isBlank(trimmed))
            ++empty;
        else
            distinct.insert(trimmed);
    }
    // Also catches an empty list, so an app without locales reads as not set and not as uniform.
    if (distinct.isEmpty())
        return {QCoreApplication::translate("BulkURLsSheet", "Not set anywhere"), Tone::secondary};
    if (distinct.size() == 1 && empty > 0)
        return {QCoreApplication::translate("BulkURLsSheet", "Set on %1 of %2 — apply to fill the rest")
                    .arg(total - empty)
                    .arg(total),
                Tone::orange};
    // Reached only without gaps, since the test above has taken the case of one value with some
    // locales unset. Swapping the two would call a partly filled field uniform.
    if (distinct.size() == 1)
        return {QCoreApplication::translate("BulkURLsSheet", "Same on every locale"), Tone::green};
    // Gaps are not mentioned once there are two or more values: two addresses and one empty locale
    // still read "2 different values".
    return {QCoreApplication::translate("BulkURLsSheet", "%1 different values — apply to make them match")
                .arg(distinct.size()),
            Tone::orange};
}

QStringList fieldValues(const AppRecord& app, ListingField field)
{
    QStringList values;
    values.reserve(app.localizations().size());
    // Blank texts are kept, because fieldStatus takes the length of this list as the number of
    // locales.
    for (const Localization* localization : app.localizations())
        values.append(localization->text(field));
    return values;
}

QString currentLine(const AppRecord& app, ListingField field)
{
    const Localization* primary = app.primaryLocalization();
    const QString value = primary ? primary->text(field) : QString();
    // Both texts go in through one arg call, so a percent sequence in an address, such as "%20",
    // is not taken for a place marker.
    return QCoreApplication::translate("BulkURLsSheet", "Current (primary %1): %2")
        .arg(app.primaryLocale(), text::isBlank(value) ? QStringLiteral("\u2014") : value);
}

bool hasAnyValue(const QStringList& texts)
{
    for (const QString& t : texts) {
        if (!text::isBlank(t))
            return true;
    }
    return false;
}

bool canApply(const QString& text)
{
    return hasAnyValue({text});
}

// Blank texts draw no warning from validate, so one good address beside two empty fields passes.
bool hasAnyWarning(const QStringList& texts)
{
    for (const QString& t : texts) {
        if (validate(t))
            return true;
    }
    return false;
}

// The warning is tested first: with one good and one malformed address the tooltip asks for the
// fix, although there is something to apply.
QString applyAllToolTip(const QStringList& texts)
{
    if (hasAnyWarning(texts))
        return QCoreApplication::translate("BulkURLsSheet", "Fix the format warning before applying all three.");
    if (hasAnyValue(texts))
        return QCoreApplication::translate("BulkURLsSheet", "Apply each non-empty URL above to every locale in one pass.");
    return QCoreApplication::translate("BulkURLsSheet", "Type at least one URL above to enable this.");
}

QString noLocalesDescription(Storefront store)
{
    if (store == Storefront::playStore)
        return QCoreApplication::translate(
            "BulkURLsSheet",
            "Pull this app's localizations from Google Play so the URL fields have somewhere to land. The Quick URLs "
            "sheet writes the same value into every locale — you need at least one before it can do anything.");
    return QCoreApplication::translate(
        "BulkURLsSheet",
        "Pull this app's localizations from App Store Connect so the URL fields have somewhere to land. The Quick URLs "
        "sheet writes the same value into every locale — you need at least one before it can do anything.");
}

// Does not test the value itself: an empty one would clear the field in every locale, which
// canApply is there to rule out beforehand.
Applied applyToAllLocales(AppRecord& app, ListingField field, const QString& value, ModelContext& context,
                          const QDateTime& now)
{
    const QString trimmed = text::trimSpaces(value);
    Applied applied;
    for (Localization* localization : app.localizations()) {
        // Exactly as the status and the consistency linter tell values apart: to the store another Unicode
        // form of an address is another address, so "different values" is never answered "already uniform".
        if (localization->text(field) == trimmed)
            continue;
        localization->setText(field, trimmed);
        // Only changed locales are stamped, and with the same time, so one apply does not make its
        // locales look edited one after another.
        localization->setUpdatedAt(now);
        ++applied.changed;
    }
    // Saved also when nothing changed: an earlier apply whose save failed goes out with this one.
    try {
        context.save();
    } catch (const StoreError& e) {
        // The count stays as it is on a failed save, since the records in memory do hold the new
        // value; resultMessage therefore looks at the failure before the count.
        applied.saveFailure = e.description();
    }
    return applied;
}

QString resultMessage(const QString& label, const Applied& applied)
{
    if (applied.saveFailure)
        return QCoreApplication::translate("BulkURLsSheet", "%1: couldn't save — %2").arg(label, *applied.saveFailure);
    if (applied.changed > 0)
        return QCoreApplication::translate("BulkURLsSheet", "%1 → %2.")
            .arg(label, text::countedNoun(applied.changed, QCoreApplication::translate("BulkURLsSheet", "locale")));
    return QCoreApplication::translate("BulkURLsSheet", "%1: already uniform — nothing to change.").arg(label);
}

// The label is the key that finds the earlier line, so a field must be filed under the same label
// each time. The new line gets a fresh id even when its message repeats the old one.
void recordResult(QList<ApplyResult>& results, const QString& label, const QString& message, bool isError)
{
    results.removeIf([&label](const ApplyResult& r) { return r.label == label; });
    results.append({QUuid::createUuid(), label, message, isError});
}

} // namespace quickurls
