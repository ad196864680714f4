#pragma once

#include "keywords/engine/LocaleCatalog.h"
#include "model/records/ListingField.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;

// What the add-locale sheets of both stores know and decide, kept apart from their widgets: the picking step's
// search, selection and packs, the review of the drafts, the reaction to the creation service's phase and every
// text the sheet shows. One sheet serves both stores; what differs between them is a `Profile`, data rather
// than a second copy. Drafts are held store-neutral, as the texts of the profile's fields in order.
namespace addlocale {

enum class Store { appStore, googlePlay };
enum class Step { picking, reviewing };

// The texts of one draft, one per field of the profile, in its order.
using Texts = QStringList;
using Drafts = QMap<QString, Texts>;
using Errors = QMap<QString, QString>;

// One listing text of a draft as the review shows it.
struct Field {
    QString label;
    ListingField listing = ListingField::title;  // the listing text it drafts, whose rules judge what it holds
    qint64 budget = 0;     // UTF-16 units; 0: no budget and no counter
    bool multiLine = false;
    int minHeight = 0;     // of a several-line editor
    int summaryLines = 0;  // lines of the closed card's row; 0: no row
    bool hiddenWhenEmpty = false;  // the closed card leaves the row out while the text is empty
    bool preview = false;  // the closed card shows only the first 280 characters
};

// Everything the two stores' sheets do differently.
struct Profile {
    Store store = Store::appStore;
    QList<Field> fields;
    int labelWidth = 80;
    bool groupedList = true;        // section headings by region; else one flat grid
    bool packs = true;              // market packs
    bool emptyStates = true;        // "All locales added" and "No locales match"
    bool alreadyAddedChip = true;   // the count of the app's locales in the header
    bool stepChip = true;
    bool storeChip = false;         // the "Google Play" chip
    bool batchPosition = true;      // "Translating X — 2 of 5"
    bool syncNow = true;            // "Sync now" under a missing-ids error
    bool createsWithoutReview = true;  // auto-translate off creates at once
    bool sourceMenuWithoutLocales = true;  // the source menu shows when the app has no locale
};

Profile profileFor(Store store);

// The creation service's phase, store-neutral.
struct Phase {
    enum class Kind { none, idle, translating, readyForReview, creating, done, error };
    Kind kind = Kind::none;
    QString locale;   // translating, creating
    Drafts drafts;    // readyForReview
    Errors errors;    // readyForReview: per locale of `drafts`, why it failed
    // readyForReview: the locales whose creation went out and whose answer never came, with what is said of each;
    // they have no draft, as they are not to be sent again until a pull has told whether the store made them.
    Errors notKnown;
    qint64 count = 0; // done
    QString message;  // error

    bool operator==(const Phase&) const = default;
};

// The run the sheet started last; the phases it reads belong to it.
enum class Run { none, prepare, retry, create };

struct State {
    Store store = Store::appStore;
    Step step = Step::picking;
    QString query;
    QSet<QString> selected;
    bool autoTranslate = true;
    QString sourceLocale;
    QString model;
    Drafts reviewDrafts;
    Errors reviewErrors;
    QSet<QString> expandedReview;
    Drafts pristineDrafts;
    // Locales whose failure was in their creation, not their translation: their reviewed draft is kept for the
    // next Create, and a retry does not translate them again.
    QSet<QString> creationFailed;
    // The running translation batch: its codes in order, the position shown and the last locale seen.
    QStringList batch;
    int batchPosition = 0;
    std::optional<QString> lastTranslatingLocale;
    Run running = Run::none;
    Phase lastPhase;
};

// Picking.
QList<localecatalog::Entry> filteredEntries(const QList<localecatalog::Entry>& available, const QString& query);
QStringList existingCodes(const AppRecord& app);
bool hasSearch(const QString& query);
void toggleSelection(State& state, const QString& code);
void selectShown(State& state, const QList<localecatalog::Entry>& shown);
struct PackState {
    localecatalog::Pack pack;
    QStringList available;  // its codes the app does not have, in pack order
    bool fullySelected = false;
};
QList<PackState> packStates(const QList<localecatalog::Entry>& available, const QSet<QString>& selected);
void togglePack(State& state, const PackState& pack);
// Codes the app has gained since they were picked (a partly failed creation, a pull) leave the selection: they
// are the app's own rows now, and sending them again would only be refused or, worse, reset them.
void dropExisting(State& state, const QStringList& existing);
// The selection as the next Prepare or Add sends it: sorted, without the codes the app has.
QStringList targets(const State& state, const QStringList& existing);

// Runs.
void startBatch(State& state, const QStringList& batch, Run run);
// The locales a retry translates again: those whose translation failed, in order.
QStringList retryTargets(const State& state);
enum class Reaction { none, dismiss };
Reaction handlePhase(State& state, const Phase& phase);
bool isBusy(const Phase& phase);
// The phase as it stands now for `app`: a locale whose creation's answer never came and that a pull has settled
// since (its row waits for no check, or is gone) says what the pull found rather than that it is not known.
Phase followChecks(const Profile& profile, Phase phase, const AppRecord& app);

// Review.
bool hasEditedDrafts(const State& state);
void discardDrafts(State& state, const QStringList& existing);
void dropLocale(State& state, const QString& code);
void toggleExpanded(State& state, const QString& code);
void setText(State& state, const QString& code, int field, int fieldCount, const QString& text);
bool isMissingIdsError(const QString& message);
// The closed card's text of a field: "—" when empty or blank, a preview of 280 characters and "…" where asked.
QString summaryValue(const Field& field, const QString& text);
// A text as its counter counts it: as it is sent to the store (listingfield::sentText), so a blank text counts
// nothing.
struct FieldCount {
    qint64 units = 0;      // UTF-16 units, as the budget counts
    qint64 graphemes = 0;  // visible characters
};
FieldCount countedAsSent(const Field& field, const QString& text);
// Whether the closed card shows a field's row: not for a field that leaves it out while it holds nothing.
bool showsSummaryRow(const Field& field, const QString& text);
// Whether a draft of `store`'s fields has something to create a listing from: a text that is not blank. Only such
// drafts are ready.
bool holdsText(Store store, const Texts& draft);
// The drafts under review that are ready: what Create counts and creates.
Drafts readyDrafts(const State& state);

// Texts.
class Text {
    Q_DECLARE_TR_FUNCTIONS(AddLocaleSheet)
public:
    static QString title(const Profile& profile, const State& state);
    static QString subtitle(const Profile& profile, const State& state);
    static QString stepChip(const State& state);
    static QString stepChipAccessible(const State& state);
    static QString footerSummary(const Profile& profile, const State& state);
    static QString primaryLabel(const State& state, bool busy);
    static bool primaryDisabled(const State& state, bool busy);
    static QString selectButton(const QString& query, int shown);
    static QString selectButtonTip(const Profile& profile, const QString& query, int shown);
    static QString selectedCount(const State& state);  // empty below two
    static QString packCount(const PackState& pack);
    // The drafts Create sends, as the strip counts them: those it makes for the first time are ready, those the
    // store refused to create before are told apart.
    static QString readyCount(const State& state);
    static QString retryButton(const State& state);
    // The mark of a card whose locale failed: its translation, or its creation in the store.
    static QString failureMark(const State& state, const QString& code);
    static QString creationRetryNote();
    static QString alreadyAdded(int count);
    static QString noMatch(const QString& query);
    // The status row's text for a phase; empty when the phase shows none.
    static QString status(const Profile& profile, const State& state, const Phase& phase);
    // What a creation of `sent` that Cancel stopped had already done at the store, as the phase it ended in tells
    // it; empty when it did nothing that lasts.
    static QString stoppedCreation(const Profile& profile, const QStringList& sent, const Phase& phase);
    // "code: what is said" for each locale whose creation's answer never came, one a line; empty when none.
    static QString notKnown(const Phase& phase);
    static QString localeName(const QString& code);
};

} // namespace addlocale
