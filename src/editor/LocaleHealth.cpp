/*
 * Measures one locale's store texts against their budgets and turns the outcome into help lines
 * and cell colours. A constant table for each store names the texts, their labels and which are
 * required, and the instance methods walk the one tableOf() picks. fields() combines each text
 * with the locale's push state into a snapshot. helpText() and cellLook() work from that snapshot
 * alone and test its states in order of precedence, so the first match decides.
 */
#include "editor/LocaleHealth.h"

#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "sync/PushCheck.h"

#include <span>

namespace {

// One row of a store's table; the order of the rows is the order of the snapshots. Both labels
// hold source strings, which fields() passes through tr() so that they follow the current
// language.
struct Measured {
    ListingField field;
    const char* label;
    const char* full;
    bool required;
};

// The labels are translated where they are read.
constexpr Measured kAppStore[] = {
    {ListingField::title, QT_TRANSLATE_NOOP("LocaleHealth", "T"), QT_TRANSLATE_NOOP("LocaleHealth", "Title"), true},
    {ListingField::subtitle, QT_TRANSLATE_NOOP("LocaleHealth", "S"), QT_TRANSLATE_NOOP("LocaleHealth", "Subtitle"),
     false},
    {ListingField::keywords, QT_TRANSLATE_NOOP("LocaleHealth", "K"), QT_TRANSLATE_NOOP("LocaleHealth", "Keywords"),
     false},
    {ListingField::appDescription, QT_TRANSLATE_NOOP("LocaleHealth", "D"),
     QT_TRANSLATE_NOOP("LocaleHealth", "Description"), true},
    {ListingField::promoText, QT_TRANSLATE_NOOP("LocaleHealth", "P"), QT_TRANSLATE_NOOP("LocaleHealth", "Promo"),
     false},
    {ListingField::whatsNew, QT_TRANSLATE_NOOP("LocaleHealth", "W"), QT_TRANSLATE_NOOP("LocaleHealth", "What's new"),
     false},
};

// Each text here is required, so a single blank one makes missesRequired() true.
constexpr Measured kPlayStore[] = {
    {ListingField::title, QT_TRANSLATE_NOOP("LocaleHealth", "T"), QT_TRANSLATE_NOOP("LocaleHealth", "Title"), true},
    {ListingField::shortDescription, QT_TRANSLATE_NOOP("LocaleHealth", "S"),
     QT_TRANSLATE_NOOP("LocaleHealth", "Short description"), true},
    {ListingField::fullDescription, QT_TRANSLATE_NOOP("LocaleHealth", "D"),
     QT_TRANSLATE_NOOP("LocaleHealth", "Description"), true},
};

// A storefront other than playStore gets the App Store table. The span refers to a constant array
// with static lifetime, so it stays valid after the return.
std::span<const Measured> tableOf(Storefront storefront)
{
    return storefront == Storefront::playStore ? std::span<const Measured>(kPlayStore)
                                               : std::span<const Measured>(kAppStore);
}

} // namespace

bool LocaleHealth::FieldSnapshot::isOver() const
{
    return budget::isOver(count, limit);
}

LocaleHealth::LocaleHealth(Storefront storefront, const Localization& localization)
    : m_storefront(storefront)
    , m_localization(&localization)
{
}

QList<LocaleHealth::FieldSnapshot> LocaleHealth::fields() const
{
    QList<FieldSnapshot> snapshots;
    const bool checking = m_localization->awaitsPushCheck();
    // changeOf() is asked only while a push is unconfirmed; otherwise the value is the snapshot's
    // own default and carries no meaning.
    const pushcheck::Change change = checking ? pushcheck::changeOf(*m_localization) : pushcheck::Change::push;
    // An unconfirmed push outranks a partial removal. A changed text therefore sets exactly one of
    // isDirty, awaitsPushCheck and removalUnfinished, and an unchanged text sets none.
    const bool halfRemoved = !checking && m_localization->isPartlyRemoved();
    for (const Measured& m : tableOf(m_storefront)) {
        const QString& value = m_localization->text(m.field);
        // One state per locale: while its last push is not confirmed, a changed text is that push's, not unpushed;
        // while it is half removed, no push sends it.
        const bool changed = m_localization->isFieldDirty(m.field);
        // Counted as it is sent: a text that holds nothing that reads is empty, and missing where it is required.
        snapshots.append(FieldSnapshot{m.field, tr(m.label), tr(m.full), budget::length(m.field, value),
                                       budget::limit(m.field), changed && !checking && !halfRemoved, m.required,
                                       changed && checking, changed && checking ? change : pushcheck::Change::push,
                                       changed && halfRemoved});
    }
    return snapshots;
}

int LocaleHealth::emptyCount() const
{
    // Reads the texts directly, without building snapshots, so the push state plays no part in the
    // count.
    int empty = 0;
    for (const Measured& m : tableOf(m_storefront))
        empty += listingfield::isBlank(m.field, m_localization->text(m.field)) ? 1 : 0;
    return empty;
}

int LocaleHealth::overLimitCount() const
{
    int over = 0;
    for (const Measured& m : tableOf(m_storefront))
        over += budget::isOver(budget::length(m.field, m_localization->text(m.field)), budget::limit(m.field)) ? 1 : 0;
    return over;
}

bool LocaleHealth::missesRequired() const
{
    for (const Measured& m : tableOf(m_storefront)) {
        if (m.required && listingfield::isBlank(m.field, m_localization->text(m.field)))
            return true;
    }
    return false;
}

QString LocaleHealth::helpText(const FieldSnapshot& s)
{
    // Comes first, so a changed title of 31 characters with a limit of 30 is reported as over the
    // limit, not as unpushed.
    if (s.isOver())
        return tr("%1: %2 of %3 characters — over the limit").arg(s.full).arg(s.count).arg(s.limit);
    // An empty text says so, dirty or not: "unpushed changes" would only hide that it is empty.
    if (s.isEmpty())
        return s.isRequired ? tr("%1: empty (required)").arg(s.full) : tr("%1: empty").arg(s.full);
    if (s.isDirty)
        return tr("%1: %2 of %3 characters — unpushed changes").arg(s.full).arg(s.count).arg(s.limit);
    if (s.removalUnfinished)
        return tr("%1: %2 of %3 characters — removal not finished").arg(s.full).arg(s.count).arg(s.limit);
    if (s.awaitsPushCheck) {
        switch (s.awaitedChange) {
        case pushcheck::Change::push:
            return tr("%1: %2 of %3 characters — push not confirmed").arg(s.full).arg(s.count).arg(s.limit);
        case pushcheck::Change::creation:
            return tr("%1: %2 of %3 characters — creation not confirmed").arg(s.full).arg(s.count).arg(s.limit);
        case pushcheck::Change::removal:
            return tr("%1: %2 of %3 characters — removal not confirmed").arg(s.full).arg(s.count).arg(s.limit);
        }
    }
    // Reached by a text within its limit that is not empty and matches its baseline.
    return tr("%1: %2 of %3 characters").arg(s.full).arg(s.count).arg(s.limit);
}

// The braces fill CellLook in declaration order: letter, white letter, fill, fill opacity, border,
// border opacity. Reordering its members would change the cells without changing this code.
LocaleHealth::CellLook LocaleHealth::cellLook(const FieldSnapshot& s)
{
    // Held from pushing, a changed text is neither unpushed nor in step with the store.
    const bool held = s.awaitsPushCheck || s.removalUnfinished;
    if (s.isOver())
        return {ColorRole::Red, true, ColorRole::Red, 1, ColorRole::Red, 1};
    // A missing required text is red whatever its push state; the faint fill sets it apart from
    // the solid red of a text over its limit.
    if (s.isEmpty() && s.isRequired)
        return {ColorRole::Red, false, ColorRole::Red, 0.1, ColorRole::Red, 0.5};
    // For an empty optional text the fill stays the same and the border alone carries the state:
    // orange at 0.5 when unpushed, secondary at 0.45 when held, green at 0.35 when unchanged.
    if (s.isEmpty())
        return {ColorRole::Secondary, false, ColorRole::Secondary, 0.08,
                s.isDirty ? ColorRole::Orange : held ? ColorRole::Secondary : ColorRole::Green,
                s.isDirty ? 0.5 : held ? 0.45 : 0.35};
    if (s.isDirty)
        return {ColorRole::Orange, false, ColorRole::Orange, 0.15, ColorRole::Orange, 0.5};
    if (held)
        return {ColorRole::Primary, false, ColorRole::Secondary, 0.12, ColorRole::Secondary, 0.45};
    return {ColorRole::Primary, false, ColorRole::Green, 0.12, ColorRole::Green, 0.35};
}

FieldSet LocaleHealth::watchedFields(Storefront storefront)
{
    // These two marks belong to the whole locale: a change in either can move a changed text
    // between unpushed, unconfirmed and half removed with no text edited.
    FieldSet fields = fieldsOf<Localization>({"unconfirmedPushAt", "partlyRemovedAt"});
    // The baseline is watched with the text because dirtiness compares the two, so a new baseline
    // alone can change a cell.
    for (const Measured& m : tableOf(storefront))
        fields |= listingfield::textAndBaseline(m.field);
    return fields;
}
