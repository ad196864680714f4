/*
 * Keeps the rules of the add-locale sheet as functions over a `State` that the caller owns and
 * passes in, so nothing here holds data between calls. In picking, the selection is edited and
 * `targets` turns it into the codes to send; `startBatch` then records which run is under way, and
 * must do so before that run's phases reach `handlePhase`, which reads the run and its batch to
 * interpret them. A readyForReview phase fills the drafts that the review functions edit, compare
 * and filter. The `Text` functions only read that state, so they show a phase correctly once
 * `handlePhase` has taken it in.
 */
#include "locales/AddLocaleState.h"

#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "model/records/Storefront.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "sync/PushCheckWords.h"

#include <algorithm>

namespace addlocale {

namespace {

// Counted in graphemes rather than UTF-16 units, so the cut in `summaryValue` can't split a
// visible character such as a combined emoji.
constexpr qsizetype kPreviewLength = 280;

// The context must stay the same as in the QT_TRANSLATE_NOOP marks and in the class `Text`; under
// another one the lookup misses and the English source text comes back.
QString translated(const char* text)
{
    return QCoreApplication::translate("AddLocaleSheet", text);
}

// Works on its own copy, so the caller's list keeps its order. The codes often come out of a QSet,
// whose iteration order is unspecified; sorting is what makes two calls with the same content give
// the same list.
QStringList sorted(QStringList codes)
{
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

// The position of a field in `fields` is also the index of its text in every draft, so reordering
// or inserting here shifts which text belongs to which field. The initialisers are positional in
// `Field`'s order: "Title", 30, false, 0, 1, false, false is a budget of 30 units, one line, no
// minimum height, one summary row, shown even when empty, no preview.
Profile profileFor(Store store)
{
    Profile profile;
    profile.store = store;
    if (store == Store::appStore) {
        // What's New has 0 summary lines, so `showsSummaryRow` leaves it out of the closed card
        // although it can still be edited.
        profile.fields = {
            {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Title")), ListingField::title, 30, false, 0, 1, false,
             false},
            {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Subtitle")), ListingField::subtitle, 30, false, 0, 1,
             false, false},
            {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Keywords")), ListingField::keywords, 100, false, 0, 1,
             false, false},
            {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Promo")), ListingField::promoText, 170, true, 50, 2,
             false, false},
            {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Description")), ListingField::appDescription, 4000, true,
             120, 3, false, true},
            {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "What's New")), ListingField::whatsNew, 4000, true, 60, 0,
             false, false},
        };
        // Returning here leaves the remaining members at their defaults in `Profile`, which
        // therefore describe the App Store sheet; changing a default changes that sheet.
        return profile;
    }
    // Video URL has a budget of 0, which means no counter, and is hidden on the closed card while
    // empty.
    profile.fields = {
        {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Title")), ListingField::title, 30, false, 0, 1, false, false},
        {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Short description")), ListingField::shortDescription, 80,
         true, 50, 2, false, false},
        {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Description")), ListingField::fullDescription, 4000, true,
         220, 3, false, true},
        {translated(QT_TRANSLATE_NOOP("AddLocaleSheet", "Video URL")), ListingField::videoUrl, 0, false, 0, 1, true,
         false},
    };
    // A new member of `Profile` has to be set here too if Google Play is to differ from the
    // default.
    profile.labelWidth = 120;
    profile.groupedList = false;
    profile.packs = false;
    profile.emptyStates = false;
    profile.alreadyAddedChip = false;
    profile.stepChip = false;
    profile.storeChip = true;
    profile.batchPosition = false;
    profile.syncNow = false;
    profile.createsWithoutReview = false;
    profile.sourceMenuWithoutLocales = false;
    return profile;
}

// An entry stays when its English name, native name or code contains the needle anywhere, and the
// catalogue's order is kept. The entries are lowercased for the comparison; the needle is used
// just as `searchNeedle` gives it.
QList<localecatalog::Entry> filteredEntries(const QList<localecatalog::Entry>& available, const QString& query)
{
    const QString needle = text::searchNeedle(query);
    if (needle.isEmpty())
        return available;
    QList<localecatalog::Entry> shown;
    for (const localecatalog::Entry& entry : available) {
        // The region heading is not searched: "European" would otherwise match half the catalogue.
        if (entry.englishName.toLower().contains(needle) || entry.nativeName.toLower().contains(needle)
            || entry.code.toLower().contains(needle))
            shown.append(entry);
    }
    return shown;
}

// Rows marked deleted are left out, so a locale whose row was deleted doesn't count as existing
// and `targets` lets it through again.
QStringList existingCodes(const AppRecord& app)
{
    QStringList codes;
    for (const Localization* loc : app.localizations()) {
        if (!loc->isDeleted())
            codes.append(loc->locale());
    }
    return sorted(codes);
}

bool hasSearch(const QString& query)
{
    return !text::searchNeedle(query).isEmpty();
}

// QSet::remove tells whether the code was there, so a failed removal means it has to be added.
void toggleSelection(State& state, const QString& code)
{
    if (!state.selected.remove(code))
        state.selected.insert(code);
}

// Only adds: codes picked earlier that the current search hides stay selected, and those already
// selected are unaffected.
void selectShown(State& state, const QList<localecatalog::Entry>& shown)
{
    for (const localecatalog::Entry& entry : shown)
        state.selected.insert(entry.code);
}

// Yields one state for each catalogue pack, in catalogue order, even when none of its codes is
// available; `packCount` shows such a pack as "all added". The result is a snapshot and goes stale
// as soon as the selection changes.
QList<PackState> packStates(const QList<localecatalog::Entry>& available, const QSet<QString>& selected)
{
    QSet<QString> codes;
    for (const localecatalog::Entry& entry : available)
        codes.insert(entry.code);
    QList<PackState> states;
    for (const localecatalog::Pack& pack : localecatalog::packs()) {
        PackState state{pack, {}, false};
        for (const QString& code : pack.codes) {
            if (codes.contains(code))
                state.available.append(code);
        }
        // std::all_of is true for an empty list, so without the first test a pack with nothing
        // left to add would count as fully selected.
        state.fullySelected = !state.available.isEmpty()
            && std::all_of(state.available.cbegin(), state.available.cend(),
                           [&selected](const QString& code) { return selected.contains(code); });
        states.append(state);
    }
    return states;
}

// Completes a partly selected pack instead of inverting it: with 3 available codes and 1 selected,
// the first call selects all 3, and the next, given a freshly computed `PackState`, removes all 3.
// The decision rests on `fullySelected` as it was when the state was computed.
void togglePack(State& state, const PackState& pack)
{
    for (const QString& code : pack.available) {
        if (pack.fullySelected)
            state.selected.remove(code);
        else
            state.selected.insert(code);
    }
}

void dropExisting(State& state, const QStringList& existing)
{
    for (const QString& code : existing)
        state.selected.remove(code);
}

// Filters without touching the selection itself; `dropExisting` is what removes the codes for
// good.
QStringList targets(const State& state, const QStringList& existing)
{
    QStringList codes;
    for (const QString& code : state.selected) {
        if (!existing.contains(code))
            codes.append(code);
    }
    return sorted(codes);
}

// The position starts at 0 because `handlePhase` stores places counted from 1. Clearing the last
// locale lets a new run begin with the one the previous run ended on and still be counted.
void startBatch(State& state, const QStringList& batch, Run run)
{
    state.batch = batch;
    state.batchPosition = 0;
    state.lastTranslatingLocale.reset();
    state.running = run;
    // A run may end in the very phase the last one did (the service then announces nothing new), and that end
    // must still be read.
    state.lastPhase = Phase{};
}

// With errors for de, fr and ja, and ja marked in `creationFailed`, the result is de and fr: ja
// already has a translated draft and waits for the next Create.
QStringList retryTargets(const State& state)
{
    QStringList codes;
    for (auto it = state.reviewErrors.cbegin(); it != state.reviewErrors.cend(); ++it) {
        if (!state.creationFailed.contains(it.key()))
            codes.append(it.key());
    }
    return sorted(codes);
}

bool isBusy(const Phase& phase)
{
    return phase.kind == Phase::Kind::translating || phase.kind == Phase::Kind::creating;
}

// Moves the state on by one phase and tells the caller whether to close the sheet, which only
// `done` asks for. Calling it repeatedly with an unchanged phase has no effect.
Reaction handlePhase(State& state, const Phase& phase)
{
    // Without this test, a second delivery of the same readyForReview phase would overwrite the
    // texts edited since with the service's drafts.
    if (phase == state.lastPhase)
        return Reaction::none;
    state.lastPhase = phase;
    switch (phase.kind) {
    case Phase::Kind::translating: {
        // The phase may differ in something other than its locale; counting it again would push
        // the position on for a locale that isn't in the batch.
        if (state.lastTranslatingLocale == phase.locale)
            return Reaction::none;
        const int total = int(state.batch.size());
        // The locale's place in the running batch, so a step the sheet did not see never shifts the count.
        const int index = int(state.batch.indexOf(phase.locale));
        // For a batch of de, fr, ja, the locale fr gives 2 even if de was never seen. A code
        // outside the batch moves one on from the last position but never past the batch's size;
        // with an empty batch the result is 1.
        state.batchPosition = index >= 0 ? index + 1 : std::min(std::max(total, 1), state.batchPosition + 1);
        state.lastTranslatingLocale = phase.locale;
        return Reaction::none;
    }
    case Phase::Kind::readyForReview: {
        QSet<QString> creationFailed;
        // After a creation every failure is a creation's; after a retry the creations that failed before keep
        // their mark; after a fresh Prepare there is none.
        if (state.running == Run::create || state.running == Run::retry) {
            // On a retry, if ja was marked before and the phase has errors for fr and ja, only ja
            // keeps the mark; fr failed in translation again.
            for (auto it = phase.errors.cbegin(); it != phase.errors.cend(); ++it) {
                if (state.running == Run::create || state.creationFailed.contains(it.key()))
                    creationFailed.insert(it.key());
            }
        }
        // Assigned only after the loop, as the loop still reads the previous marks.
        state.creationFailed = creationFailed;
        state.reviewDrafts = phase.drafts;
        // The untouched copy that `hasEditedDrafts` compares against; it has to be replaced
        // together with `reviewDrafts`.
        state.pristineDrafts = phase.drafts;
        state.reviewErrors = phase.errors;
        // Cards with an error start open and all others closed, whatever was open before.
        state.expandedReview.clear();
        for (auto it = phase.errors.cbegin(); it != phase.errors.cend(); ++it)
            state.expandedReview.insert(it.key());
        state.step = Step::reviewing;
        state.batch.clear();
        state.batchPosition = 0;
        state.lastTranslatingLocale.reset();
        // Must come after the marks above are worked out, since they depend on which run has
        // ended.
        state.running = Run::none;
        return Reaction::none;
    }
    case Phase::Kind::done:
        state.running = Run::none;
        return Reaction::dismiss;
    // Step, selection and drafts are kept, so the user stays where the run was started and can
    // start it again.
    case Phase::Kind::error:
        state.running = Run::none;
        return Reaction::none;
    // The run is still recorded after these phases, so that a later readyForReview can tell whose
    // failures it carries.
    case Phase::Kind::creating:
    case Phase::Kind::idle:
    case Phase::Kind::none: return Reaction::none;
    }
    return Reaction::none;
}

// Looks only at drafts still under review, so a locale removed by `dropLocale` doesn't count as an
// edit.
bool hasEditedDrafts(const State& state)
{
    for (auto it = state.reviewDrafts.cbegin(); it != state.reviewDrafts.cend(); ++it) {
        const auto pristine = state.pristineDrafts.constFind(it.key());
        if (pristine == state.pristineDrafts.cend())
            return true;
        // Runs to the longer of the two lists, with value() giving an empty string past the end. A
        // draft of 1 text that `setText` padded to 6 with empty ones is therefore not edited by
        // the padding alone.
        for (qsizetype i = 0; i < std::max(it->size(), pristine->size()); ++i) {
            if (!text::canonicallyEqual(it->value(i), pristine->value(i)))
                return true;
        }
    }
    return false;
}

// Goes back to picking with the selection kept, except for the codes the app has gained meanwhile.
// The record of the last phase stays, so the same phase delivered again doesn't reopen the review.
void discardDrafts(State& state, const QStringList& existing)
{
    state.step = Step::picking;
    state.reviewDrafts.clear();
    state.reviewErrors.clear();
    state.expandedReview.clear();
    state.pristineDrafts.clear();
    state.creationFailed.clear();
    dropExisting(state, existing);
}

// The five collections are keyed by the same code and have to lose it together; an error left
// behind, for instance, would still be offered by `retryTargets`. The selection is not changed.
void dropLocale(State& state, const QString& code)
{
    state.reviewDrafts.remove(code);
    state.reviewErrors.remove(code);
    state.expandedReview.remove(code);
    state.pristineDrafts.remove(code);
    state.creationFailed.remove(code);
}

void toggleExpanded(State& state, const QString& code)
{
    if (!state.expandedReview.remove(code))
        state.expandedReview.insert(code);
}

// Edits a copy and stores it back; an unknown code starts from an empty draft and so becomes a new
// one. Padding to `fieldCount` makes the index valid, which requires `field` to be at least 0 and
// below `fieldCount`.
void setText(State& state, const QString& code, int field, int fieldCount, const QString& value)
{
    Texts draft = state.reviewDrafts.value(code);
    while (draft.size() < fieldCount)
        draft.append(QString());
    draft[field] = value;
    state.reviewDrafts.insert(code, draft);
}

// Recognised by wording alone, in any letter case, so the message has to keep one of these English
// phrases for the sheet to react to it.
bool isMissingIdsError(const QString& message)
{
    const QString lowered = message.toLower();
    return lowered.contains(QLatin1String("missing asc ids")) || lowered.contains(QLatin1String("sync this app"));
}

QString summaryValue(const Field& field, const QString& value)
{
    if (listingfield::isBlank(field.listing, value))
        return QStringLiteral("—");
    // A text of exactly 280 graphemes is shown whole; one of 300 becomes its first 280 and the
    // ellipsis.
    if (field.preview && text::graphemeCount(value) > kPreviewLength)
        return text::graphemePrefix(value, kPreviewLength) + u'…';
    return value;
}

// The two numbers can differ for the same text: an emoji outside the basic plane takes 2 UTF-16
// units but is 1 grapheme.
FieldCount countedAsSent(const Field& field, const QString& value)
{
    const QString sent = listingfield::sentText(field.listing, value);
    return {text::budgetLength(sent), text::graphemeCount(sent)};
}

// An empty Keywords field keeps its row, which `summaryValue` fills with a dash, while an empty
// Video URL has none.
bool showsSummaryRow(const Field& field, const QString& value)
{
    return field.summaryLines > 0 && !(field.hiddenWhenEmpty && listingfield::isBlank(field.listing, value));
}

// Matches each text to its field by position, so that the field's own rule decides what is blank.
// A draft without texts holds nothing.
bool holdsText(Store store, const Texts& draft)
{
    const QList<Field> fields = profileFor(store).fields;
    for (qsizetype i = 0; i < draft.size(); ++i) {
        // Texts beyond the profile's fields have no field rule and fall back to the general blank
        // test, which also keeps the index in range.
        const bool blank
            = i < fields.size() ? listingfield::isBlank(fields[i].listing, draft[i]) : text::isBlank(draft[i]);
        if (!blank)
            return true;
    }
    return false;
}

// Errors are not consulted: a locale that failed is included as soon as its draft holds text,
// whether kept from before or typed in by hand.
Drafts readyDrafts(const State& state)
{
    Drafts ready;
    for (auto it = state.reviewDrafts.cbegin(); it != state.reviewDrafts.cend(); ++it) {
        if (holdsText(state.store, it.value()))
            ready.insert(it.key(), it.value());
    }
    return ready;
}

QString Text::title(const Profile& profile, const State& state)
{
    // Exactly one selected gives the singular; an empty selection reads as plural.
    const bool one = state.selected.size() == 1;
    if (profile.store == Store::googlePlay) {
        if (state.step == Step::reviewing)
            return tr("Review Play listings");
        return one ? tr("Add Play locale") : tr("Add Play locales");
    }
    if (state.step == Step::reviewing)
        return tr("Review drafts");
    return one ? tr("Add locale") : tr("Add locales");
}

QString Text::subtitle(const Profile& profile, const State& state)
{
    const bool reviewing = state.step == Step::reviewing;
    if (profile.store == Store::googlePlay) {
        return reviewing ? tr("Edit each locale's title, tagline, and description before it lands on Google Play.")
                         : tr("Creates fresh Play listings and — if enabled — pre-fills them with AI translations "
                              "from your source locale.");
    }
    return reviewing ? tr("Edit each locale's metadata before it lands on App Store Connect. Collapse a card when "
                          "the copy looks right.")
                     : tr("Creates fresh ASC records and — if enabled — pre-fills them with AI translations from "
                          "your primary locale.");
}

QString Text::stepChip(const State& state)
{
    if (!state.autoTranslate)
        return tr("Step 1 of 1");
    return state.step == Step::reviewing ? tr("Step 2 of 2") : tr("Step 1 of 2");
}

QString Text::stepChipAccessible(const State& state)
{
    if (!state.autoTranslate)
        return tr("Step 1 of 1: pick locales");
    return state.step == Step::reviewing ? tr("Step 2 of 2: review") : tr("Step 1 of 2: pick locales");
}

QString Text::footerSummary(const Profile& profile, const State& state)
{
    const bool play = profile.store == Store::googlePlay;
    if (state.step == Step::reviewing) {
        return play ? tr("Edit drafts as needed, then hit Create to push them to Google Play.")
                    : tr("Edit drafts as needed, then hit Create to write them to App Store Connect.");
    }
    const qsizetype n = state.selected.size();
    if (n == 0)
        return tr("Pick one or more locales above.");
    if (state.autoTranslate) {
        const QString locales = text::countedNoun(n, tr("locale"));
        return play ? tr("Will translate %1 from %2.").arg(locales, state.sourceLocale)
                    : tr("Will translate %1 from %2 — you'll review drafts before anything lands on App Store "
                         "Connect.")
                          .arg(locales, state.sourceLocale);
    }
    return play ? tr("Creating %1 — you can fill content after.").arg(text::countedNoun(n, tr("empty Play locale")))
                : tr("Creating %1 — you can fill content in after.").arg(text::countedNoun(n, tr("empty locale")));
}

QString Text::primaryLabel(const State& state, bool busy)
{
    if (busy)
        return state.step == Step::reviewing ? tr("Creating…") : tr("Preparing…");
    // Counts the ready drafts, not all those under review: with 5 drafts of which 2 are blank, the
    // button speaks of 3.
    if (state.step == Step::reviewing)
        return tr("Create %1").arg(text::countedNoun(readyDrafts(state).size(), tr("locale")));
    const qsizetype n = state.selected.size();
    return state.autoTranslate ? tr("Prepare %1").arg(text::countedNoun(n, tr("draft")))
                               : tr("Add %1").arg(text::countedNoun(n, tr("locale")));
}

// Tests the same sets that `primaryLabel` counts, so the button is off whenever its label would
// name zero.
bool Text::primaryDisabled(const State& state, bool busy)
{
    if (busy)
        return true;
    return state.step == Step::reviewing ? readyDrafts(state).isEmpty() : state.selected.isEmpty();
}

QString Text::selectButton(const QString& query, int shown)
{
    return hasSearch(query) ? tr("Select shown (%1)").arg(shown) : tr("Select all");
}

QString Text::selectButtonTip(const Profile& profile, const QString& query, int shown)
{
    if (profile.store == Store::googlePlay) {
        return hasSearch(query) ? tr("Add every locale matching your filter (%1) to the selection.").arg(shown)
                                : tr("Add every Play-supported locale not already on this app to the selection.");
    }
    return hasSearch(query) ? tr("Add every locale matching your search (%1) to the selection.").arg(shown)
                            : tr("Add every ASC-supported locale not already on this app to the selection.");
}

QString Text::selectedCount(const State& state)
{
    if (state.selected.size() < 2)
        return {};
    return tr("%1 selected").arg(state.selected.size());
}

QString Text::packCount(const PackState& pack)
{
    if (pack.available.isEmpty())
        return tr("all added");
    return text::countedNoun(pack.available.size(), tr("locale"));
}

// The two counts add up to the size of `readyDrafts`, since both use `holdsText`; blank drafts
// appear in neither.
QString Text::readyCount(const State& state)
{
    // A locale the store refused to create is not ready: Create only tries it again, as its card says.
    qsizetype ready = 0;
    qsizetype again = 0;
    for (auto it = state.reviewDrafts.cbegin(); it != state.reviewDrafts.cend(); ++it) {
        if (holdsText(state.store, it.value()))
            ++(state.creationFailed.contains(it.key()) ? again : ready);
    }
    if (again == 0)
        return tr("%1 ready").arg(text::countedNoun(ready, tr("locale")));
    if (ready == 0)
        return tr("%1 to try again").arg(text::countedNoun(again, tr("locale")));
    return tr("%1 ready · %2 to try again").arg(text::countedNoun(ready, tr("locale"))).arg(again);
}

QString Text::retryButton(const State& state)
{
    return tr("Retry %1 failed").arg(retryTargets(state).size());
}

// Assumes the locale has failed: any code without a creation mark is reported as a translation
// failure.
QString Text::failureMark(const State& state, const QString& code)
{
    return state.creationFailed.contains(code) ? tr("Couldn't create") : tr("Translation failed");
}

QString Text::creationRetryNote()
{
    return tr("Create tries this locale again with the draft below.");
}

QString Text::alreadyAdded(int count)
{
    return tr("%1 already added").arg(count);
}

QString Text::noMatch(const QString& query)
{
    return tr("No locales match '%1'.").arg(query);
}

QString Text::localeName(const QString& code)
{
    return localenames::englishName(code);
}

// The position comes from the state, so `handlePhase` has to see a translating phase before this
// is asked for its text.
QString Text::status(const Profile& profile, const State& state, const Phase& phase)
{
    const bool play = profile.store == Store::googlePlay;
    switch (phase.kind) {
    case Phase::Kind::translating: {
        if (!profile.batchPosition)
            return tr("Translating to %1 with AI…").arg(phase.locale);
        const int total = int(state.batch.size());
        // A batch of one needs no count. With 5 codes and position 2 the text ends in "2 of 5".
        if (total < 2)
            return tr("Translating to %1 with AI…").arg(localeName(phase.locale));
        return tr("Translating %1 — %2 of %3")
            .arg(localeName(phase.locale), QString::number(state.batchPosition), QString::number(total));
    }
    case Phase::Kind::creating:
        return play ? tr("Creating %1 on Google Play…").arg(phase.locale)
                    : tr("Creating %1 in App Store Connect…").arg(phase.locale);
    case Phase::Kind::done:
        return play ? tr("Added %1").arg(text::countedNoun(phase.count, tr("Play locale")))
                    : tr("Added %1").arg(text::countedNoun(phase.count, tr("locale")));
    case Phase::Kind::error: return phase.message;
    // Drafts ready for review need no status of their own; this is empty unless some creation's
    // answer is missing.
    case Phase::Kind::readyForReview: return notKnown(phase);
    case Phase::Kind::idle:
    case Phase::Kind::none: return {};
    }
    return {};
}

// Works out what was created by elimination. If de, fr and ja were sent and the phase holds a
// draft for fr and an unknown answer for ja, then de was created; fr is reported with its error,
// if it has one, and ja by `notKnown`.
QString Text::stoppedCreation(const Profile& profile, const QStringList& sent, const Phase& phase)
{
    const bool play = profile.store == Store::googlePlay;
    QStringList created;
    if (phase.kind == Phase::Kind::done) {
        created = sent;
    } else if (phase.kind == Phase::Kind::readyForReview) {
        // Back in the review are the locales that were not made; a failure there says what became of it, and so
        // does the line of one whose answer never came.
        for (const QString& code : sent) {
            if (!phase.drafts.contains(code) && !phase.notKnown.contains(code))
                created.append(code);
        }
    } else if (phase.kind == Phase::Kind::error && play) {
        // The commit had gone out; its failure says whether Google Play may have published it all the same.
        return phase.message;
    } else {
        // Every App Store locale failed: nothing was made there.
        return {};
    }
    text::sortByCodePoint(created);
    QStringList lines;
    if (!created.isEmpty()) {
        const QString codes = text::joinCodes(created);
        lines << (play ? tr("Already published on Google Play when Cancel came, and kept here: %1.").arg(codes)
                       : tr("Already created in App Store Connect when Cancel came, and kept here: %1.").arg(codes));
    }
    // Errors may also belong to locales that weren't part of this creation, such as earlier failed
    // translations, and those are left out.
    for (auto it = phase.errors.cbegin(); it != phase.errors.cend(); ++it) {
        if (sent.contains(it.key()))
            lines << tr("%1: %2").arg(it.key(), it.value());
    }
    if (!phase.notKnown.isEmpty())
        lines << notKnown(phase);
    return lines.join(u'\n');
}

// Changes its own copy of the phase and returns it. For a deleted app the phase comes back as it
// was, without looking at its rows.
Phase followChecks(const Profile& profile, Phase phase, const AppRecord& app)
{
    if (app.isDeleted())
        return phase;
    const QString store = storefront::consoleName(profile.store == Store::googlePlay ? Storefront::playStore
                                                                                     : Storefront::appStore);
    for (auto it = phase.notKnown.begin(); it != phase.notKnown.end(); ++it) {
        // Three outcomes: a row still awaiting its check keeps the text it has, a row that is gone
        // is reported as absent, and a settled row is reported along with whether it has unsent
        // changes.
        const Localization* row = app.localization(it.key());
        if (row && row->awaitsPushCheck())
            continue;
        // The row may be null here, and the short-circuit keeps `isDirty` from being called on it.
        it.value() = pushcheck::creationSettled(store, row != nullptr, row && row->isDirty());
    }
    return phase;
}

QString Text::notKnown(const Phase& phase)
{
    QStringList lines;
    for (auto it = phase.notKnown.cbegin(); it != phase.notKnown.cend(); ++it)
        lines << tr("%1: %2").arg(it.key(), it.value());
    return lines.join(u'\n');
}

} // namespace addlocale
