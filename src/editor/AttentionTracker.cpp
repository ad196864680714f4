/*
 * Turns record announcements into current issue sets without measuring each locale again. A
 * changed locale has its old facts taken out of the counters, is measured anew and is added back;
 * a change of membership, primary or storefront rebuilds everything. Both paths end in refresh,
 * which emits changed only when the sets differ. The counters must stay equal to the sum over
 * m_facts, since the key is made from them.
 */
#include "editor/AttentionTracker.h"

#include "editor/LocaleHealth.h"
#include "editor/LocaleOrder.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

AttentionTracker::AttentionTracker(AppRecord& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
{
    auto* locales = new RecordWatch(app, Localization::kType, FieldSet::all(), this);
    connect(locales, &RecordWatch::changed, this, &AttentionTracker::applyLocaleChanges);
    // Health is measured against the storefront and m_cleanOthers against the primary code, so a
    // change of either makes all kept facts and counts stale.
    auto* owner = new RecordWatch(app, fieldsOf<AppRecord>({"primaryLocale", "storefrontRaw"}), this);
    connect(owner, &RecordWatch::changed, this, [this] {
        rebuild();
        refresh(true);
    });
    rebuild();
    refresh(true);
}

QString AttentionTracker::key() const
{
    // With a dirty primary and five clean others this is 5; once the primary is clean it is 0,
    // though no other locale was measured.
    const qsizetype outOfSync = m_primary && m_facts.value(m_primary).isDirty() ? m_cleanOthers : 0;
    return AttentionSets::key(m_app, m_facts.size(), m_dirty, outOfSync, m_missing, m_over);
}

void AttentionTracker::rebuild()
{
    m_facts.clear();
    m_primary = nullptr;
    m_dirty = m_cleanOthers = m_missing = m_over = 0;
    if (m_app.isDeleted())
        return;
    for (const Localization* loc : m_app.localizations()) {
        if (!m_primary && loc->locale() == m_app.primaryLocale())
            m_primary = loc;
        Facts facts;
        measure(*loc, facts, FieldSet::all());
        m_facts.insert(loc, facts);
        count(*loc, facts, 1);
    }
}

// `changed` narrows only the dirty bits: a field whose text and baseline it doesn't touch keeps
// its old bit. The other facts are worked out afresh each time.
void AttentionTracker::measure(const Localization& loc, Facts& facts, FieldSet changed) const
{
    for (const ListingField f : listingfield::allCases()) {
        if (!changed.intersects(listingfield::textAndBaseline(f)))
            continue;
        // Field number 3 owns the bit worth 8; sixteen fields are the most this type can hold.
        const quint16 bit = quint16(1u << int(f));
        facts.dirtyFields = loc.isFieldDirty(f) ? (facts.dirtyFields | bit) : (facts.dirtyFields & ~bit);
    }
    const LocaleHealth health(m_app.storefront(), loc);
    facts.missesRequired = health.missesRequired();
    facts.overLimit = health.overLimitCount() > 0;
    facts.awaitsCheck = loc.awaitsPushCheck();
    facts.partlyRemoved = loc.isPartlyRemoved();
}

// A sign of -1 must be given the very facts that were added with 1, or the counters drift.
void AttentionTracker::count(const Localization& loc, const Facts& facts, int sign)
{
    m_dirty += facts.isDirty() ? sign : 0;
    m_cleanOthers += facts.canBeOutOfSync() && loc.locale() != m_app.primaryLocale() ? sign : 0;
    m_missing += facts.missesRequired ? sign : 0;
    m_over += facts.overLimit ? sign : 0;
}

bool AttentionTracker::isOutOfSync(const Localization& loc, const Facts& facts) const
{
    return m_primary && loc.locale() != m_app.primaryLocale() && facts.canBeOutOfSync()
        && m_facts.value(m_primary).isDirty();
}

void AttentionTracker::applyLocaleChanges(const QList<RecordChange>& changes)
{
    static const FieldSet membership = fieldsOf<Localization>({"locale", "app"});
    bool flipped = false;
    for (const RecordChange& change : changes) {
        // A locale that came, went or was renamed moves the primary and the counts: start over.
        if (change.kind != RecordChange::Kind::changed || change.fields.intersects(membership)) {
            // The rebuild reads the model as it is now, which covers the remaining changes of the
            // list too.
            rebuild();
            refresh(true);
            return;
        }
        const auto* loc = static_cast<const Localization*>(change.record);
        const auto found = m_facts.find(loc);
        if (found == m_facts.end())
            continue;
        // A copy, because measure overwrites the entry while the flip test below still needs the
        // old facts.
        const Facts before = *found;
        count(*loc, before, -1);
        measure(*loc, *found, change.fields);
        count(*loc, *found, 1);
        // If one locale turns clean as another turns dirty, m_dirty goes 2, 1, 2 and the key may
        // stand still; the flip still forces a refresh.
        flipped = flipped || before.needsAttentionOnItsOwn() != found->needsAttentionOnItsOwn()
            || before.missesRequired != found->missesRequired;
    }
    refresh(flipped);
}

void AttentionTracker::refresh(bool mustRefresh)
{
    const QString now = key();
    if (!mustRefresh && now == m_key)
        return;
    m_key = now;
    AttentionSets sets;
    const QList<Localization*> none;
    for (const Localization* loc : m_app.isDeleted() ? none : m_app.localizations()) {
        const Facts facts = m_facts.value(loc);
        if (facts.missesRequired)
            sets.missingRequiredLocales.append(loc->locale());
        if (facts.needsAttentionOnItsOwn() || isOutOfSync(*loc, facts))
            sets.attentionLocales.insert(loc->locale());
    }
    localeorder::sortCodes(sets.missingRequiredLocales, m_app.primaryLocale());
    // A dirty locale that goes over its budget moves the key but was in the set already, so
    // nothing is announced.
    if (sets == m_sets)
        return;
    m_sets = std::move(sets);
    emit changed();
}
