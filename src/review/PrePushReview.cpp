#include "review/PrePushReview.h"

#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleFlag.h"
#include "review/QuickUrls.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"

#include <algorithm>

namespace {

using F = ListingField;

bool carries(StoreResource resource, ListingField field)
{
    const std::span<const StoreField> carried = listingfield::storeFields(resource);
    return std::any_of(carried.begin(), carried.end(), [field](const StoreField& f) { return f.field == field; });
}

bool storeTakes(Storefront storefront, ListingField field)
{
    if (storefront == Storefront::playStore)
        return carries(StoreResource::playListing, field);
    return carries(StoreResource::ascAppInfoLocalization, field)
        || carries(StoreResource::ascVersionLocalization, field);
}

// What the review shows of a text: the characters that draw nothing made visible, so the review shows all
// that is sent, and a long text cut after its first characters.
QString shown(const QString& text, bool cutLong)
{
    if (!cutLong || text::graphemeCount(text) <= PrePushReview::kShownCharacters)
        return text::withVisibleMarkers(text);
    return text::withVisibleMarkers(text::graphemePrefix(text, PrePushReview::kShownCharacters)) + QChar(0x2026);
}

// The primary locale first, then the rest by code.
bool isWebAddressField(F field)
{
    return field == F::privacyPolicyUrl || field == F::marketingUrl || field == F::supportUrl || field == F::videoUrl;
}

bool cardBefore(const PrePushReview::Card& a, const PrePushReview::Card& b)
{
    if (a.isPrimary != b.isPrimary)
        return a.isPrimary;
    return a.locale < b.locale;
}

} // namespace

QString PrePushReview::Block::shownWas() const
{
    return shown(was, field.cutLongValues);
}

QString PrePushReview::Block::shownNow() const
{
    return shown(listingfield::sentText(field.field, now), field.cutLongValues);
}

QList<PrePushReview::Field> PrePushReview::fields(Storefront storefront)
{
    const auto field = [](F f, const QString& label, bool cutLong = false) {
        return Field{f, label, budget::limit(f), cutLong};
    };
    const QList<Field> inReviewOrder = {field(F::title, tr("Title")),
                                        field(F::subtitle, tr("Subtitle")),
                                        field(F::keywords, tr("Keywords")),
                                        field(F::promoText, tr("Promo")),
                                        field(F::appDescription, tr("Description"), true),
                                        field(F::whatsNew, tr("What's New"), true),
                                        field(F::privacyPolicyUrl, tr("Privacy Policy URL")),
                                        field(F::marketingUrl, tr("Marketing URL")),
                                        field(F::supportUrl, tr("Support URL")),
                                        field(F::shortDescription, tr("Short description")),
                                        field(F::fullDescription, tr("Full description"), true),
                                        field(F::videoUrl, tr("Video URL"))};
    // Which texts the store takes is the store table's to say; the review only orders and names them.
    QList<Field> taken;
    for (const Field& f : inReviewOrder) {
        if (storeTakes(storefront, f.field))
            taken.append(f);
    }
    return taken;
}

PrePushReview::PrePushReview(const AppRecord& app, const QList<const Localization*>& only)
    : m_storefront(app.storefront())
    , m_primaryLocale(app.primaryLocale())
    , m_checkNextStep(pushcheck::nextStep(app))
{
    const QList<Field> reviewed = fields(m_storefront);
    const Localization* primary = app.primaryLocalization();
    QList<pushcheck::Change> unconfirmedChanges;
    for (Localization* loc : app.localizations()) {
        if (!only.isEmpty() && !only.contains(loc))
            continue;
        if (loc->awaitsPushCheck()) {
            if (loc->isDirty()) {
                m_unconfirmed.append(loc->locale());
                unconfirmedChanges.append(pushcheck::changeOf(*loc));
            }
            continue;
        }
        if (loc->isPartlyRemoved()) {
            if (loc->isDirty())
                m_partlyRemoved.append(loc->locale());
            continue;
        }
        Card card{loc, loc->locale(), localenames::englishName(loc->locale()), localeflag::flagEmoji(loc->locale()),
                  loc->locale() == m_primaryLocale, false, {}};
        for (const Field& f : reviewed) {
            if (!loc->isFieldDirty(f.field))
                continue;
            const QString& now = loc->text(f.field);
            // Measured and checked as the store gets it: a blank text, or keywords that are all blank, go as the
            // empty text, which takes away whatever the store holds.
            const QString sent = listingfield::sentText(f.field, now);
            const QString& was = loc->baseline(f.field);
            const qint64 count = budget::length(f.field, now);
            card.blocks.append({f, was, now, count, text::graphemeCount(sent),
                                f.limit > 0 && budget::isOver(count, f.limit),
                                isWebAddressField(f.field) && quickurls::validate(sent).has_value(),
                                sent.isEmpty() && !listingfield::isBlank(f.field, was)});
        }
        // A locale whose only edits are texts this store does not take has nothing to send.
        if (card.blocks.isEmpty())
            continue;
        card.outOfSync = !card.isPrimary && primary && primary->updatedAt() > loc->updatedAt();
        m_cards.append(card);
    }
    m_unconfirmedKinds = pushcheck::awaitedOf(unconfirmedChanges);
    std::stable_sort(m_cards.begin(), m_cards.end(), cardBefore);
    for (const Card& card : std::as_const(m_cards)) {
        for (const Block& block : card.blocks) {
            if (block.overLimit)
                m_overLimit.append({card.locale, block.field.label});
            if (block.notWebAddress)
                m_notWebAddress.append({card.locale, block.field.label});
        }
    }
}

qsizetype PrePushReview::changedFieldCount() const
{
    qsizetype count = 0;
    for (const Card& card : m_cards)
        count += card.blocks.size();
    return count;
}

QList<PrePushReview::OverLimitGroup> PrePushReview::overLimitByLocale() const
{
    return byLocale(m_overLimit);
}

QList<PrePushReview::OverLimitGroup> PrePushReview::notWebAddressByLocale() const
{
    return byLocale(m_notWebAddress);
}

QList<PrePushReview::OverLimitGroup> PrePushReview::byLocale(const QList<OverLimit>& entries)
{
    QList<OverLimitGroup> groups;
    for (const OverLimit& entry : entries) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const OverLimitGroup& g) { return g.locale == entry.locale; });
        if (group == groups.end())
            groups.append({entry.locale, {entry.field}});
        else
            group->fields.append(entry.field);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const OverLimitGroup& a, const OverLimitGroup& b) { return a.locale < b.locale; });
    return groups;
}

PushPlan PrePushReview::plan() const
{
    PushPlan plan;
    for (const Card& card : m_cards) {
        PushPlan::Entry entry{card.localization, {}};
        for (const Block& block : card.blocks)
            entry.texts[size_t(block.field.field)] = block.now;
        plan.entries.append(entry);
    }
    return plan;
}

QString PrePushReview::clearsNote() const
{
    return tr("Pushing clears this text in %1.").arg(storeName());
}

QString PrePushReview::storeName() const
{
    return storefront::consoleName(m_storefront);
}

QString PrePushReview::storeShortName() const
{
    return m_storefront == Storefront::playStore ? tr("Google Play") : tr("ASC");
}

QString PrePushReview::nothingToPushDescription() const
{
    if (!m_unconfirmed.isEmpty() || !m_partlyRemoved.isEmpty())
        return tr("No other locale has edits to push.");
    return tr("Every synced locale already matches %1.").arg(storeShortName());
}

QString PrePushReview::unconfirmedNote() const
{
    if (m_unconfirmed.isEmpty())
        return {};
    const QString codes = text::joinCodes(m_unconfirmed);
    return pushcheck::notInThisPush(m_unconfirmedKinds, storeName(), codes, m_unconfirmed.size() != 1, m_checkNextStep);
}

QString PrePushReview::partlyRemovedNote() const
{
    if (m_partlyRemoved.isEmpty())
        return {};
    return pushcheck::notInThisPushRemovedInPart(storeName(), text::joinCodes(m_partlyRemoved),
                                                 m_partlyRemoved.size() != 1);
}

QString PrePushReview::title() const
{
    return tr("Review before pushing");
}

QString PrePushReview::intro() const
{
    return tr("This pushes your edits to %1 — review the diff per locale before you ship.").arg(storeName());
}

QString PrePushReview::scopeLine() const
{
    return tr("Scope: %1 · %2.")
        .arg(text::countedNoun(m_cards.size(), tr("locale"), tr("locales")),
             text::countedNoun(changedFieldCount(), tr("field"), tr("fields")));
}

QString PrePushReview::overLimitMessage() const
{
    return tr("%1 will reject %2 — trim them below before pushing")
        .arg(storeName(), text::countedNoun(m_overLimit.size(), tr("field"), tr("fields")));
}

QString PrePushReview::notWebAddressMessage() const
{
    return tr("%1 will reject %2 — each must start with https:// or http://")
        .arg(storeName(), text::countedNoun(m_notWebAddress.size(), tr("web address"), tr("web addresses")));
}

QString PrePushReview::footerNote() const
{
    if (m_overLimit.isEmpty() && !m_notWebAddress.isEmpty())
        return tr("Give every highlighted web address an https:// or http:// scheme before pushing — %1 rejects "
                  "any other.")
            .arg(storeName());
    if (m_overLimit.isEmpty())
        return tr("Pushing sends changes directly to %1 — double-check before confirming.").arg(storeName());
    return tr("Trim the highlighted fields before pushing — %1 rejects any value over its character limit.")
        .arg(storeName());
}

QString PrePushReview::pushToolTip() const
{
    if (m_overLimit.isEmpty() && !m_notWebAddress.isEmpty())
        return tr("Fix the web addresses without an http:// or https:// scheme before pushing — %1 will reject them "
                  "otherwise.")
            .arg(storeShortName());
    if (m_overLimit.isEmpty())
        return tr("Send the diff above to %1").arg(storeName());
    return tr("Trim the over-limit fields before pushing — %1 will reject them otherwise.")
        .arg(storeShortName());
}

QString PrePushReview::outOfSyncToolTip() const
{
    return tr("Primary locale (%1) was edited after this translation. Consider Cancel → 'Sync from primary' before "
              "pushing.")
        .arg(m_primaryLocale);
}
