/*
 * Turns one locale's records, the push phase and the flags set by the list into the values a card
 * draws. Record watches, the shared push signals and the setters all end in `changed`, after which
 * look() works everything out again, so no drawn value can go stale in between. Only a few things
 * are remembered here: the inputs, which primary is watched and whether it was dirty, and the
 * message of the last failed push. The static functions need no model; they name texts over their
 * budgets and copy web addresses between locales.
 */
#include "editor/LocaleSectionModel.h"

#include "editor/LocaleHealth.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"
#include "sync/push/PushService.h"

#include <QCoreApplication>
#include <QPointer>

#include <span>

namespace {

struct Budgeted {
    // Holds the untranslated source text; QT_TRANSLATE_NOOP only marks it for extraction, and tr()
    // translates it when a label is asked for.
    ListingField field;
    const char* label;
};

// The short labels the blocked Push names, in the order it names them (not the order of the health strip).
constexpr Budgeted kAppStoreBudgeted[] = {
    {ListingField::title, QT_TRANSLATE_NOOP("LocaleSectionModel", "Title")},
    {ListingField::subtitle, QT_TRANSLATE_NOOP("LocaleSectionModel", "Subtitle")},
    {ListingField::keywords, QT_TRANSLATE_NOOP("LocaleSectionModel", "Keywords")},
    {ListingField::promoText, QT_TRANSLATE_NOOP("LocaleSectionModel", "Promo Text")},
    {ListingField::appDescription, QT_TRANSLATE_NOOP("LocaleSectionModel", "Description")},
    {ListingField::whatsNew, QT_TRANSLATE_NOOP("LocaleSectionModel", "What's New")},
};

constexpr Budgeted kPlayBudgeted[] = {
    {ListingField::title, QT_TRANSLATE_NOOP("LocaleSectionModel", "Title")},
    {ListingField::shortDescription, QT_TRANSLATE_NOOP("LocaleSectionModel", "Short description")},
    {ListingField::fullDescription, QT_TRANSLATE_NOOP("LocaleSectionModel", "Description")},
};

// Shared by the copying, by primaryHasAnyURL() and by the field set watched on the primary, so an
// address added here reaches all three.
constexpr ListingField kURLs[] = {ListingField::privacyPolicyUrl, ListingField::marketingUrl,
                                  ListingField::supportUrl};

// Never writes an empty value, so copying never clears an address.
void copyURLs(const Localization& from, Localization& to, const QDateTime& now)
{
    for (ListingField field : kURLs) {
        const QString& value = from.text(field);
        if (!text::isBlank(value) && value != to.text(field))
            to.setText(field, value);
    }
    // Stamped even when no address differed and nothing was written.
    to.setUpdatedAt(now);
}

// A push held back by texts over their budgets, naming them.
QString blockedPushText(const QString& labels)
{
    return QCoreApplication::translate("LocaleSectionModel", "Trim %1 to push").arg(labels);
}

} // namespace

LocaleSectionModel::LocaleSectionModel(AppRecord& app, Localization& localization, QObject* parent)
    : QObject(parent)
    , m_app(&app)
    , m_localization(&localization)
{
    auto* own = new RecordWatch(localization, FieldSet::all(), this);
    connect(own, &RecordWatch::changed, this, [this] {
        // look() only hides the failure of a clean locale. Dropping it here keeps an old message
        // from coming back with the next edit.
        if (!m_localization->isDirty())
            m_pushFailure.reset();
        emit changed();
    });
    // A push of the app by any service disables this card's Push; a check of it changes what the card says of a push
    // not confirmed.
    const auto ofThisApp = [this](const QString& appAscId) {
        // Both signals are shared by all apps, so each is matched by id; a deleted app is ruled
        // out before its id is read.
        if (!m_app->isDeleted() && m_app->ascId() == appAscId)
            emit changed();
    };
    connect(&PushRuns::shared(), &PushRuns::changed, this, ofThisApp);
    connect(&PushCheckEvents::shared(), &PushCheckEvents::changed, this, ofThisApp);
    auto* appWatch = new RecordWatch(app, fieldsOf<AppRecord>({"primaryLocale", "storefrontRaw"}), this);
    // Locales joining or leaving the app, or changing code, move the primary and the count of other locales.
    auto* members = new RecordWatch(app, RecordType::Localization, fieldsOf<Localization>({"locale", "app"}), this);
    for (RecordWatch* watch : {appWatch, members})
        connect(watch, &RecordWatch::changed, this, [this] {
            // Has to run for each of these changes, as any of them can make another record the
            // primary; it returns early when the primary is the same.
            watchPrimary();
            emit changed();
        });
    watchPrimary();
}

// Points the single watch on the primary at the record that is primary now. There is none when
// this card is the primary, since the constructor's watch already covers all of its fields, or
// when the primary is missing or deleted.
void LocaleSectionModel::watchPrimary()
{
    Localization* primary = m_app->primaryLocalization();
    if (primary == m_localization || (primary && primary->isDeleted()))
        primary = nullptr;
    // Keeps the running watch together with the dirty state it last saw.
    if (primary == m_watchedPrimary)
        return;
    // Deleting the watch also ends its connection. The pointer is cleared at once because the
    // return below may leave the card without a new one.
    delete m_primaryWatch;
    m_primaryWatch = nullptr;
    m_watchedPrimary = primary;
    if (!primary)
        return;
    // A card reads two things of the primary: whether it is dirty (this translation is out of sync) and whether
    // it has a web address to copy. Typing that changes neither must not redraw every card.
    static const FieldSet texts = [] {
        // A text and the baseline it is compared with both belong here, since a change to either
        // can turn the primary dirty or clean.
        FieldSet fields;
        for (ListingField field : listingfield::allCases())
            fields |= listingfield::textAndBaseline(field);
        return fields;
    }();
    static const FieldSet urls = [] {
        FieldSet fields;
        for (ListingField field : kURLs)
            fields |= listingfield::textAndBaseline(field);
        return fields;
    }();
    // The starting point for the comparison below. On a clean primary the first typed letter flips
    // false to true and is passed on; the second finds true again and stays silent, unless it
    // touched an address.
    m_primaryWasDirty = primary->isDirty();
    m_primaryWatch = new RecordWatch(*primary, texts, this);
    connect(m_primaryWatch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) {
        bool heard = false;
        for (const RecordChange& change : changes)
            heard = heard || change.touches(urls);
        // A deleted primary counts as not dirty, and is not asked.
        const bool dirty = !m_watchedPrimary->isDeleted() && m_watchedPrimary->isDirty();
        heard = heard || dirty != m_primaryWasDirty;
        m_primaryWasDirty = dirty;
        if (heard)
            emit changed();
    });
}

// An equal value returns before the emit, so repeated calls do not redraw the card; the setters
// below keep the same rule.
void LocaleSectionModel::setPushPhase(const PushPhase& phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit changed();
}

void LocaleSectionModel::setSyncingFromPrimary(bool syncing)
{
    if (syncing == m_syncing)
        return;
    m_syncing = syncing;
    emit changed();
}

void LocaleSectionModel::setFillingMissing(bool filling)
{
    if (filling == m_filling)
        return;
    m_filling = filling;
    emit changed();
}

// Compares field and progress as a pair, so new progress for the same field is still announced.
// Neither is part of Look: the card reads them through propagatingField() and
// propagateProgressText().
void LocaleSectionModel::setPropagation(std::optional<AIField> field, std::optional<QString> progress)
{
    if (field == m_propagatingField && progress == m_propagateProgress)
        return;
    m_propagatingField = field;
    m_propagateProgress = std::move(progress);
    emit changed();
}

QString LocaleSectionModel::propagateProgressText() const
{
    return m_propagateProgress.value_or(tr("Translating…"));
}

bool LocaleSectionModel::isPrimary() const
{
    // Compares codes, not records, so it needs no lookup of the primary's record.
    return m_localization->locale() == m_app->primaryLocale();
}

bool LocaleSectionModel::hasOtherLocales() const
{
    // The list includes this locale: one entry gives false, two give true.
    return m_app->localizations().size() > 1;
}

// The order of the steps matters: the push check and the unfinished removal are settled first,
// because the border, the remove button's words and the whole Push group are derived from them.
LocaleSectionModel::Look LocaleSectionModel::look() const
{
    const Localization& loc = *m_localization;
    Look look;
    look.storefront = m_app->storefront();
    const bool play = look.storefront == Storefront::playStore;
    look.code = loc.locale();
    look.englishName = localenames::englishName(look.code);
    look.storeName = storefront::consoleName(look.storefront);
    look.isPrimary = isPrimary();
    look.hasOtherLocales = hasOtherLocales();
    look.isDirty = loc.isDirty();
    look.awaitsPushCheck = loc.awaitsPushCheck();
    // A waiting check wins over an unfinished removal, so at most one of the two flags is set and
    // they can share the name and tooltip fields.
    if (look.awaitsPushCheck) {
        const pushcheck::Awaited awaited = pushcheck::awaitedOf(pushcheck::changeOf(loc));
        look.pushCheckName = pushcheck::notConfirmedTitle(awaited);
        look.pushCheckToolTip =
            pushcheck::neverAnswered(awaited, look.storeName, look.code, false, pushcheck::nextStep(*m_app));
    } else if (loc.isPartlyRemoved()) {
        look.removalUnfinished = true;
        look.pushCheckName = pushcheck::removalUnfinishedTitle();
        look.pushCheckToolTip = pushcheck::removedInPart(look.storeName, look.code, false);
    }
    // Held from pushing: its edits are neither offered for pushing nor marked as unpushed.
    const bool held = look.awaitsPushCheck || look.removalUnfinished;
    look.isOutOfSync = loc.isOutOfSyncWithPrimary();
    if (const auto* running = std::get_if<PushPhase::Running>(&m_phase)) {
        look.isPushRunning = true;
        look.pushProgress = pushphase::progressText(running->done, running->total);
    }
    look.overLimitLabels = overLimitFieldLabels(look.storefront, loc);
    // The first match decides: a locale both dirty and out of sync is orange at 0.55, not yellow.
    // With no match the defaults of Look stay, Secondary at 0.2.
    if (look.awaitsPushCheck) {
        look.border = ColorRole::Secondary;
        look.borderOpacity = 0.45;
    } else if (look.removalUnfinished) {
        look.border = ColorRole::Red;
        look.borderOpacity = 0.45;
    } else if (look.isDirty) {
        look.border = ColorRole::Orange;
        look.borderOpacity = 0.55;
    } else if (look.isOutOfSync) {
        look.border = ColorRole::Yellow;
        look.borderOpacity = 0.5;
    }
    look.summaryTitle = listingfield::isBlank(ListingField::title, loc.title()) ? QStringLiteral("—")
                                                                                 : text::shownName(loc.title());

    look.showsAIActions = !play;
    if (!play) {
        // Sync goes before filling: a locale that is out of sync and also has empty texts is
        // offered sync, and its empty texts are not counted.
        if (look.isOutOfSync) {
            look.aiAction = AIAction::sync;
            look.aiActionBusy = m_syncing;
        } else if (!look.isPrimary && LocaleHealth(look.storefront, loc).emptyCount() > 0) {
            look.aiAction = AIAction::fillMissing;
            look.aiActionBusy = m_filling;
        }
        // Either action disables the button, but only the offered one shows as busy. While a fill
        // runs, an out-of-sync locale shows a disabled sync without the busy label.
        look.aiActionEnabled = !m_syncing && !m_filling;
    }
    look.noticeSyncBusy = m_syncing;
    look.showsRemove = !play && !look.isPrimary;
    look.removeToolTip = look.removalUnfinished
        ? tr("Finish removing %1 (%2) from App Store Connect").arg(look.englishName, look.code)
        : tr("Remove %1 (%2) from App Store Connect").arg(look.englishName, look.code);

    // The last-pushed values are what a pull finds in the store, not known while the check waits.
    look.showsRevert = look.isDirty && !look.awaitsPushCheck;
    // A push of the app by another card, the push bar or another window would refuse this card's.
    const bool appPushing = look.isPushRunning || PushService::isPushing(m_app);
    look.revertEnabled = !look.isPushRunning;
    // Needs unpushed edits: a clean locale with a text over its budget shows the plain Push,
    // disabled, instead of the blocked form.
    look.pushBlocked = look.isDirty && !held && !look.overLimitLabels.isEmpty();
    // Leaves pushEnabled at its default of false, and the tooltip gives the reason for the hold.
    if (held) {
        look.pushText = tr("Push");
        look.pushToolTip = look.pushCheckToolTip;
    } else if (look.pushBlocked) {
        const QString joined = look.overLimitLabels.join(QStringLiteral(", "));
        const bool plural = look.overLimitLabels.size() > 1;
        look.pushText = blockedPushText(joined);
        look.pushToolTip = plural ? tr("Push is blocked because %1 are over the platform limit. Trim the fields in "
                                       "this locale to enable Push.")
                                        .arg(joined)
                                  : tr("Push is blocked because %1 is over the platform limit. Trim the field in "
                                       "this locale to enable Push.")
                                        .arg(joined);
        look.pushAccessibleText = tr("Push blocked: %1 over limit").arg(joined);
    } else {
        look.pushText = tr("Push");
        look.pushEnabled = look.isDirty && !appPushing;
        // The waiting text is for a push started elsewhere; during this card's own run the usual
        // tooltip stays.
        look.pushToolTip = look.isDirty && appPushing && !look.isPushRunning
            ? tr("A push of this app is under way; push %1 once it has ended.").arg(look.code)
            : tr("Push %1 to %2").arg(look.code, look.storeName);
    }
    // Only decides whether the message is shown; m_pushFailure itself is cleared by push() and by
    // the watch on the locale.
    if (m_pushFailure && look.isDirty && !held && !look.isPushRunning)
        look.pushFailure = m_pushFailure;
    return look;
}

// Runs up to the co_await, then resumes once the service has finished. The service is taken by
// value so that the coroutine itself holds a share of it.
QCoro::Task<> LocaleSectionModel::push(std::shared_ptr<PushService> service)
{
    if (!service)
        co_return;
    // The model may be destroyed during the wait, so `self` must be tested before any member is
    // touched afterwards.
    const QPointer<LocaleSectionModel> self(this);
    m_pushFailure.reset();
    emit changed();
    // A refused push changes no phase; only a run that announced something has an outcome here.
    const auto ran = std::make_shared<bool>(false);
    // The service is the context object, not this model, so the handler does not depend on the
    // model's life; the lambda holds its own share of the flag.
    const QMetaObject::Connection heard =
        connect(service.get(), &PushService::phaseChanged, service.get(), [ran] { *ran = true; });
    co_await service->pushLocale(m_localization);
    // Done before the early return, so that repeated pushes do not pile up handlers on the
    // service.
    QObject::disconnect(heard);
    if (!self || !*ran)
        co_return;
    // A phase other than Error yields null here and leaves the failure cleared. An unconfirmed
    // error is not kept, nor one that left the locale clean.
    if (const auto* error = std::get_if<PushPhase::Error>(&service->phase());
        error && !error->unconfirmed && m_localization->isDirty())
        m_pushFailure = error->message;
    emit changed();
}

QStringList LocaleSectionModel::overLimitFieldLabels(Storefront storefront, const Localization& localization)
{
    // The spans let one loop serve two tables of different length.
    const std::span<const Budgeted> table = storefront == Storefront::playStore
                                                ? std::span<const Budgeted>(kPlayBudgeted)
                                                : std::span<const Budgeted>(kAppStoreBudgeted);
    QStringList labels;
    // Asks about one field at a time, so the labels follow the table's order, whatever order
    // fieldsOver() would give for several.
    for (const Budgeted& entry : table)
        if (!budget::fieldsOver(localization, {entry.field}).isEmpty())
            labels << tr(entry.label);
    return labels;
}

QStringList LocaleSectionModel::blockedPushTexts(Storefront storefront)
{
    // For Google Play this gives "Trim Title to push", "Trim Short description to push" and "Trim
    // Description to push".
    const std::span<const Budgeted> table = storefront == Storefront::playStore
                                                ? std::span<const Budgeted>(kPlayBudgeted)
                                                : std::span<const Budgeted>(kAppStoreBudgeted);
    QStringList texts;
    for (const Budgeted& entry : table)
        texts << blockedPushText(tr(entry.label));
    return texts;
}

bool LocaleSectionModel::primaryHasAnyURL(const AppRecord& app)
{
    const Localization* primary = app.primaryLocalization();
    if (!primary)
        return false;
    for (ListingField field : kURLs)
        if (!text::isBlank(primary->text(field)))
            return true;
    return false;
}

void LocaleSectionModel::copyURLsFromPrimary(Localization& target, const Localization& primary, const QDateTime& now)
{
    copyURLs(primary, target, now);
}

void LocaleSectionModel::copyURLsToEveryLocale(const Localization& source, const QDateTime& now)
{
    const AppRecord* app = source.app();
    if (!app)
        return;
    // Matched by code, so the source is skipped, and so would be any other record with the same
    // code.
    for (Localization* other : app->localizations())
        if (other->locale() != source.locale())
            copyURLs(source, *other, now);
}
