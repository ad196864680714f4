/*
 * Drives the state behind the add-locale sheet and compares both the resulting State and the
 * wording derived from it with exact expectations. Tests pick codes with the toggle functions or
 * set them directly, name a batch with startBatch, then feed hand-built Phase values to
 * handlePhase as a running batch would report them. The order matters: the Run kind given to
 * startBatch decides whether errors in a later ready phase count as failed translations or failed
 * creations. Text functions then read the State, often beside a store profile, so the same
 * selection can be checked in App Store and Google Play wording. The fixture's app supplies the
 * codes already present, which packs, targets and discarded drafts must leave out.
 */
#include "locales/AddLocaleState.h"

#include "model/records/AppRecord.h"
#include "support/BlankTexts.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace addlocale;
using testsupport::PromptFixture;

// Keeps the order of the entries, so a test can check which codes lead a search result as well as
// how many there are.
QStringList codesOf(const QList<localecatalog::Entry>& entries)
{
    QStringList codes;
    for (const localecatalog::Entry& e : entries)
        codes << e.code;
    return codes;
}

// A locale may stand in both maps: a failed one can keep its draft while its error says why it
// needs attention. Leaving out the errors describes a batch in which nothing failed.
Phase ready(const Drafts& drafts, const Errors& errors = {})
{
    Phase p;
    p.kind = Phase::Kind::readyForReview;
    p.drafts = drafts;
    p.errors = errors;
    return p;
}

// Carries the locale but no position or total, so wording such as "2 of 5" has to come from what
// startBatch and handlePhase stored in the State.
Phase translating(const QString& code)
{
    Phase p;
    p.kind = Phase::Kind::translating;
    p.locale = code;
    return p;
}

Phase creating(const QString& code)
{
    Phase p;
    p.kind = Phase::Kind::creating;
    p.locale = code;
    return p;
}

// An App Store app holding en-US, de-DE and fr-FR, so the EU Major pack has three of its five codes left.
class AddLocaleStateTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the steps below already use ctx().
        StoreTest::SetUp();
        app = PromptFixture::addBareApp(ctx());
        PromptFixture::addLocale(ctx(), app, QStringLiteral("de-DE"), QStringLiteral("Atlas"), {}, {}, {});
        PromptFixture::addLocale(ctx(), app, QStringLiteral("fr-FR"), QStringLiteral("Atlas"), {}, {}, {});
        // This list is taken once, before a test body runs. Locales a test adds later do not leave
        // it, so such a test must call availableEntries again.
        available = localecatalog::availableEntries(*app);
    }

    AppRecord* app = nullptr;
    QList<localecatalog::Entry> available;
    Profile store = profileFor(Store::appStore);
    Profile play = profileFor(Store::googlePlay);
};

TEST_F(AddLocaleStateTest, SearchTrimsSpacesAndTabsAndNeverSearchesTheGroup)
{
    struct Case {
        QString query;
        QStringList first;  // the leading codes found
        qsizetype count;
    };
    PromptFixture::addLocale(ctx(), app, QStringLiteral("es-ES"), QStringLiteral("Atlas"), {}, {}, {});
    // This list is not narrowed by the app: es-ES was added just above, yet the "español" case
    // still expects to find it.
    const QList<localecatalog::Entry> all = localecatalog::appStoreEntries();
    const Case cases[] = {
        {QStringLiteral("  deu "), {QStringLiteral("de-DE")}, 1},
        {QStringLiteral("\tDEU\t"), {QStringLiteral("de-DE")}, 1},
        {QStringLiteral("de-"), {QStringLiteral("de-DE")}, 1},
        {QStringLiteral("European"), {}, 0},
        {QStringLiteral("español"), {QStringLiteral("es-ES"), QStringLiteral("es-MX")}, 2},
    };
    for (const Case& c : cases) {
        const QStringList found = codesOf(filteredEntries(all, c.query));
        EXPECT_EQ(found.size(), c.count) << c.query.toStdString();
        // Only the leading codes are compared, and the size is checked apart. For "European" the
        // expected list is empty, so mid(0, 0) matches trivially and the count of 0 is what proves
        // that nothing was found.
        EXPECT_EQ(found.mid(0, c.first.size()), c.first) << c.query.toStdString();
    }
    // A line break is not trimmed: it is part of what was typed.
    EXPECT_TRUE(filteredEntries(all, QStringLiteral("deu\n")).isEmpty());
    // The message quotes the query as typed, leading space included, although the search itself
    // trims it.
    EXPECT_EQ(Text::noMatch(QStringLiteral(" European")), "No locales match ' European'.");
}

TEST_F(AddLocaleStateTest, APackWithSomeCodesPresentCountsAndTogglesOnlyTheOthers)
{
    State state;
    // Recomputes the packs at each call, so every reading reflects the latest toggle. The auto
    // return type copies the PackState out of the temporary list; returning a reference would
    // leave it dangling.
    const auto euMajor = [&] { return packStates(available, state.selected).first(); };
    // An ASSERT, since the codes and counts below mean nothing if the first pack is another one.
    ASSERT_EQ(euMajor().pack.name, "EU Major");
    EXPECT_EQ(euMajor().available, (QStringList{"es-ES", "it", "nl-NL"}));
    EXPECT_EQ(Text::packCount(euMajor()), "3 locales");

    toggleSelection(state, QStringLiteral("es-ES"));
    toggleSelection(state, QStringLiteral("it"));
    EXPECT_FALSE(euMajor().fullySelected);
    toggleSelection(state, QStringLiteral("nl-NL"));
    EXPECT_TRUE(euMajor().fullySelected);  // picked by hand, it reads as the whole pack
    toggleSelection(state, QStringLiteral("ja"));
    // Toggling a fully selected pack removes its own three codes and leaves ja, which was picked
    // separately. The second toggle finds the pack unselected and adds the three back beside ja.
    togglePack(state, euMajor());
    EXPECT_EQ(state.selected, QSet<QString>{"ja"});
    togglePack(state, euMajor());
    EXPECT_EQ(state.selected, (QSet<QString>{"ja", "es-ES", "it", "nl-NL"}));

    PromptFixture::addLocale(ctx(), app, QStringLiteral("ar-SA"), QStringLiteral("Atlas"), {}, {}, {});
    PromptFixture::addLocale(ctx(), app, QStringLiteral("he"), QStringLiteral("Atlas"), {}, {}, {});
    PromptFixture::addLocale(ctx(), app, QStringLiteral("tr"), QStringLiteral("Atlas"), {}, {}, {});
    // Read afresh from the app, because the fixture's list predates the three locales just added.
    const PackState middleEast = packStates(localecatalog::availableEntries(*app), state.selected).last();
    EXPECT_EQ(Text::packCount(middleEast), "all added");
    // With no codes left, "every available code is selected" would hold trivially. The pack must
    // still not read as selected, or it would look picked when it has nothing to pick.
    EXPECT_FALSE(middleEast.fullySelected);
}

TEST_F(AddLocaleStateTest, CountsReadInTheSingularForOneAndThePluralOtherwise)
{
    struct Case {
        int selected;
        bool autoTranslate;
        QString title, primary, summary, chip, count;
    };
    // Zero takes the plural, like two and three. The selection count stays empty for 0 and 1 and
    // appears from 2 on, and turning translation off shortens the steps from two to one.
    const Case cases[] = {
        {0, true, "Add locales", "Prepare 0 drafts", "Pick one or more locales above.", "Step 1 of 2", ""},
        {1, true, "Add locale", "Prepare 1 draft",
         "Will translate 1 locale from en-US — you'll review drafts before anything lands on App Store Connect.",
         "Step 1 of 2", ""},
        {2, true, "Add locales", "Prepare 2 drafts",
         "Will translate 2 locales from en-US — you'll review drafts before anything lands on App Store Connect.",
         "Step 1 of 2", "2 selected"},
        {1, false, "Add locale", "Add 1 locale", "Creating 1 empty locale — you can fill content in after.",
         "Step 1 of 1", ""},
        {3, false, "Add locales", "Add 3 locales", "Creating 3 empty locales — you can fill content in after.",
         "Step 1 of 1", "3 selected"},
    };
    const QStringList codes{"ja", "ko", "it"};
    for (const Case& c : cases) {
        State state;
        state.sourceLocale = QStringLiteral("en-US");
        state.autoTranslate = c.autoTranslate;
        // The codes list holds three entries, so a case may select at most 3; a larger number
        // would index past its end.
        for (int i = 0; i < c.selected; ++i)
            state.selected.insert(codes[i]);
        EXPECT_EQ(Text::title(store, state), c.title);
        EXPECT_EQ(Text::primaryLabel(state, false), c.primary);
        EXPECT_EQ(Text::primaryDisabled(state, false), c.selected == 0);
        EXPECT_EQ(Text::footerSummary(store, state), c.summary);
        EXPECT_EQ(Text::stepChip(state), c.chip);
        EXPECT_EQ(Text::selectedCount(state), c.count);
    }
    State one;
    one.sourceLocale = QStringLiteral("en-US");
    one.selected = {QStringLiteral("ja")};
    EXPECT_EQ(Text::title(play, one), "Add Play locale");
    // The Play sentence stops after the source locale, while the App Store one goes on about the
    // review of the drafts.
    EXPECT_EQ(Text::footerSummary(play, one), "Will translate 1 locale from en-US.");
    one.autoTranslate = false;
    EXPECT_EQ(Text::footerSummary(play, one), "Creating 1 empty Play locale — you can fill content after.");
    // A query of spaces counts as no query, so the button offers everything and leaves out the 30.
    // With " ja " a filter is in force and the number shown is named.
    EXPECT_EQ(Text::selectButton(QStringLiteral("  "), 30), "Select all");
    EXPECT_EQ(Text::selectButton(QStringLiteral(" ja "), 1), "Select shown (1)");
    // The second argument overrides the selection: one locale is picked, which would otherwise
    // enable the button, yet it reads as busy and is disabled.
    EXPECT_EQ(Text::primaryLabel(one, true), "Preparing…");
    EXPECT_TRUE(Text::primaryDisabled(one, true));
}

TEST_F(AddLocaleStateTest, TheBatchCountsTheRunningBatchAndNeverPassesItsTotal)
{
    State state;
    state.selected = {"da", "fi", "it", "ja", "ko"};
    // The list passed here sets the total and the order. Japanese stands fourth in it, so it reads
    // 4 of 5 even though only three different codes have been reported by then.
    startBatch(state, {"da", "fi", "it", "ja", "ko"}, Run::prepare);
    QStringList shown;
    for (const char* code : {"da", "da", "fi", "ja", "ko"}) {
        // The phase goes into the State before the status is read, since the position shown
        // depends on what the State has taken in.
        handlePhase(state, translating(code));
        shown << Text::status(store, state, translating(code));
    }
    // A repeated locale does not advance; one the sheet did not see ("it") does not shift the rest.
    EXPECT_EQ(shown, (QStringList{"Translating Danish — 1 of 5", "Translating Danish — 1 of 5",
                                  "Translating Finnish — 2 of 5", "Translating Japanese — 4 of 5",
                                  "Translating Korean — 5 of 5"}));

    handlePhase(state, ready({{"da", {}}, {"fi", {}}, {"it", {}}, {"ja", {}}, {"ko", {}}},
                             {{"fi", "timeout"}, {"ko", "refused"}}));
    EXPECT_EQ(state.step, Step::reviewing);
    // Only the locales that came back with an error open by themselves; da, it and ja stay closed.
    EXPECT_EQ(state.expandedReview, (QSet<QString>{"fi", "ko"}));
    // A retry of the two failed locales counts two, not the five selected.
    startBatch(state, retryTargets(state), Run::retry);
    handlePhase(state, translating("fi"));
    EXPECT_EQ(Text::status(store, state, translating("fi")), "Translating Finnish — 1 of 2");
    // A batch of one drops the "1 of 1" and uses a plain sentence. The App Store wording names the
    // language, while the Play wording shows the code.
    startBatch(state, {"ko"}, Run::retry);
    handlePhase(state, translating("ko"));
    EXPECT_EQ(Text::status(store, state, translating("ko")), "Translating to Korean with AI…");
    EXPECT_EQ(Text::status(play, state, translating("ko")), "Translating to ko with AI…");
}

TEST_F(AddLocaleStateTest, ALocaleWhoseCreationFailedKeepsItsDraftAndIsNotTranslatedAgain)
{
    State state;
    startBatch(state, {"da", "fi", "ja"}, Run::prepare);
    // The locale ja has both a draft and an error. As the batch was a prepare, the error is a
    // failed translation and makes ja a retry target.
    handlePhase(state, ready({{"da", {"Atlas"}}, {"fi", {"Atlas"}}, {"ja", {"Atlas"}}}, {{"ja", "timeout"}}));
    EXPECT_EQ(retryTargets(state), QStringList{"ja"});
    EXPECT_EQ(Text::retryButton(state), "Retry 1 failed");

    setText(state, QStringLiteral("fi"), 0, 6, QStringLiteral("Atlas FI"));
    // Marks what follows as a creation, so errors in the next ready phase are classed as creation
    // failures. That includes ja, whose earlier timeout was a translation failure.
    startBatch(state, {}, Run::create);
    handlePhase(state, creating("da"));
    handlePhase(state, ready({{"fi", {"Atlas FI"}}, {"ja", {"Atlas"}}}, {{"fi", "409"}, {"ja", "500"}}));
    // The text edited before the creation survives its failure, so the user's wording is there for
    // the next try.
    EXPECT_EQ(state.reviewDrafts.value("fi"), QStringList{"Atlas FI"});
    EXPECT_EQ(state.reviewErrors.keys(), (QStringList{"fi", "ja"}));
    EXPECT_TRUE(retryTargets(state).isEmpty());  // both failed in their creation

    // A later retry (after a fresh translation failure) leaves the creation failures marked as such.
    state.reviewErrors.insert(QStringLiteral("da"), QStringLiteral("timeout"));
    // The error for da is put in directly, without a creation batch behind it, so it counts as a
    // translation failure. It alone is offered for retry beside the creation failures of fi and
    // ja.
    state.reviewDrafts.insert(QStringLiteral("da"), {QStringLiteral("Atlas")});
    EXPECT_EQ(retryTargets(state), QStringList{"da"});
    startBatch(state, retryTargets(state), Run::retry);
    handlePhase(state, translating("da"));
    // The retry clears da and reports the old errors of fi and ja again. Were they classed anew by
    // the current Run kind, both would become retry targets and be translated again although they
    // already have drafts.
    handlePhase(state, ready(state.reviewDrafts, {{"fi", "409"}, {"ja", "500"}}));
    EXPECT_TRUE(retryTargets(state).isEmpty());
}

TEST_F(AddLocaleStateTest, CodesTheAppGainedLeaveTheSelectionAndAreNeverSent)
{
    State state;
    state.selected = {"it", "ja", "ko"};
    // The app holds en-US, de-DE and fr-FR at this point, so none of the three selected codes is
    // filtered out and all are sent.
    startBatch(state, targets(state, existingCodes(*app)), Run::create);
    handlePhase(state, ready({{"ko", {"Atlas"}}}, {{"ko", "500"}}));
    // The partly failed creation added it and ja.
    PromptFixture::addLocale(ctx(), app, QStringLiteral("it"), QStringLiteral("Atlas"), {}, {}, {});
    PromptFixture::addLocale(ctx(), app, QStringLiteral("ja"), QStringLiteral("Atlas"), {}, {}, {});
    // The codes are compared with the app as it is now: it and ja have since been added, which
    // leaves ko.
    EXPECT_EQ(targets(state, existingCodes(*app)), QStringList{"ko"});

    // Takes the app's present codes so that the selection is pruned on the way back to picking.
    // Otherwise the title and button below would still count three locales, two of which the app
    // already has.
    discardDrafts(state, existingCodes(*app));
    EXPECT_EQ(state.step, Step::picking);
    EXPECT_EQ(state.selected, QSet<QString>{"ko"});
    EXPECT_EQ(Text::title(store, state), "Add locale");
    EXPECT_EQ(Text::primaryLabel(state, false), "Prepare 1 draft");
}

TEST_F(AddLocaleStateTest, EditsCountUnderCanonicalEquivalenceAndDroppingIsNoEdit)
{
    State state;
    handlePhase(state, ready({{"da", {QStringLiteral("Caf\u00e9")}}, {"fi", {QStringLiteral("A")}}}));
    EXPECT_FALSE(hasEditedDrafts(state));
    // The draft holds é as one code point, U+00E9, while this text is e followed by the combining
    // accent U+0301. A plain QString comparison finds them different, so the edit check has to
    // compare canonical forms.
    setText(state, QStringLiteral("da"), 0, 4, QStringLiteral("Cafe\u0301"));
    EXPECT_FALSE(hasEditedDrafts(state));  // the same text, composed otherwise
    setText(state, QStringLiteral("fi"), 0, 4, QStringLiteral("B"));
    EXPECT_TRUE(hasEditedDrafts(state));
    // The only real edit goes away with its locale, so no edited drafts remain; the removal does
    // not itself count as an edit.
    dropLocale(state, QStringLiteral("fi"));
    EXPECT_FALSE(hasEditedDrafts(state));
    EXPECT_EQ(Text::readyCount(state), "1 locale ready");
    dropLocale(state, QStringLiteral("da"));
    EXPECT_EQ(Text::readyCount(state), "0 locales ready");
    EXPECT_EQ(Text::primaryLabel(state, false), "Create 0 locales");
    EXPECT_TRUE(Text::primaryDisabled(state, false));
}

// Create counts and sends only the ready drafts, so it never reads "Create 1 locale" beside "0 locales ready".
TEST_F(AddLocaleStateTest, CreateCountsAndTakesOnlyTheReadyDrafts)
{
    // Covers a space, a null string and a tab, so a draft is not ready merely because some of its
    // strings have a length.
    const Texts blank{QStringLiteral(" "), QString(), QStringLiteral("\t")};
    const Texts filled{QStringLiteral("Atlas"), QString(), QString()};
    struct Case {
        const char* name;
        Drafts drafts;
        const char* ready;
        const char* primary;
        QStringList taken;
        // Defaults to no refusals, so the first three cases can leave it out.
        Errors refused = {};  // creations the store refused, which come back for review after a Create
    };
    const Case cases[] = {
        {"all blank", {{"de-DE", blank}}, "0 locales ready", "Create 0 locales", {}},
        {"one of two blank", {{"de-DE", blank}, {"fr-FR", filled}}, "1 locale ready", "Create 1 locale", {"fr-FR"}},
        {"none blank", {{"de-DE", filled}, {"fr-FR", filled}}, "2 locales ready", "Create 2 locales",
         {"de-DE", "fr-FR"}},
        // A card marked "Couldn't create" is not ready; Create tries it again.
        {"a creation refused", {{"de-DE", filled}}, "1 locale to try again", "Create 1 locale", {"de-DE"},
         {{"de-DE", "HTTP 409"}}},
        {"one refused of two", {{"de-DE", filled}, {"fr-FR", filled}}, "1 locale ready · 1 to try again",
         "Create 2 locales", {"de-DE", "fr-FR"}, {{"de-DE", "HTTP 409"}}},
        {"a refused one blanked", {{"de-DE", blank}}, "0 locales ready", "Create 0 locales", {},
         {{"de-DE", "HTTP 409"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State state;
        // Refusals are read as creation failures only after a create batch has been started. Cases
        // without refusals go straight to the review, as after a prepare.
        if (!c.refused.isEmpty())
            startBatch(state, {}, Run::create);
        handlePhase(state, ready(c.drafts, c.refused));
        for (auto it = c.refused.cbegin(); it != c.refused.cend(); ++it)
            EXPECT_EQ(Text::failureMark(state, it.key()), "Couldn't create");
        // The count keeps fresh drafts and refused ones apart. With de-DE refused and fr-FR not,
        // it reads one ready and one to try again, while the button below says 2. A refused draft
        // that is now blank appears in neither number.
        EXPECT_EQ(Text::readyCount(state), QString::fromUtf8(c.ready));
        EXPECT_EQ(Text::primaryLabel(state, false), QString::fromUtf8(c.primary));
        EXPECT_EQ(Text::primaryDisabled(state, false), c.taken.isEmpty());
        // These are the drafts Create takes: a refused one is included as long as it has text, so
        // this set can be larger than the number called ready.
        EXPECT_EQ(readyDrafts(state).keys(), c.taken);
    }
}

// A draft blank but for keywords that are all blank holds nothing to create a listing from, in either store; the
// keyword field's counter and closed row read it as empty. In any other field the commas read.
TEST_F(AddLocaleStateTest, KeywordsOfBlankKeywordsMakeNoDraftReady)
{
    const QString keywords = testsupport::blankKeywordList();
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        State state;
        // The third text is the keyword list. In de-DE all its keywords are blank, so the draft is
        // not ready whichever blank text surrounds it. In fr-FR one real keyword, "carte", is
        // enough, even with a blank one after the comma.
        handlePhase(state, ready({{"de-DE", {blank.text, QString(), keywords, blank.text}},
                                  {"fr-FR", {QString(), QString(), QStringLiteral(u"carte,\u200B")}}}));
        EXPECT_EQ(readyDrafts(state).keys(), QStringList{"fr-FR"});
        EXPECT_EQ(Text::readyCount(state), QStringLiteral("1 locale ready"));
    }
    const Field& keywordField = store.fields[2];
    EXPECT_EQ(keywordField.label, QStringLiteral("Keywords"));
    EXPECT_EQ(countedAsSent(keywordField, keywords).units, 0);
    EXPECT_EQ(summaryValue(keywordField, keywords), "—");
    // The same string in another field is counted whole, commas included, which shows that the
    // exception belongs to the keyword field and not to the text.
    EXPECT_EQ(countedAsSent(store.fields[1], keywords).units, keywords.size());

    State playState;
    // readyDrafts receives no profile, so the store must be set in the State. It decides what the
    // third text means: here it is no keyword list, and the same string makes the draft ready.
    playState.store = Store::googlePlay;
    handlePhase(playState, ready({{"de-DE", {QString(), QString(), keywords}}}));  // a description of commas reads
    EXPECT_EQ(readyDrafts(playState).keys(), QStringList{"de-DE"});
}

// What the sheet says of a creation that Cancel stopped once something had gone to the store.
TEST_F(AddLocaleStateTest, AStoppedCreationSaysWhatItHadMade)
{
    // The codes that had gone out. The message works from this list, leaving out of the created
    // ones any that the final phase returns as a draft or as not known.
    const QStringList sent{"de-DE", "fr-FR"};
    Phase done;
    done.kind = Phase::Kind::done;
    done.count = 2;
    EXPECT_EQ(Text::stoppedCreation(store, sent, done),
              "Already created in App Store Connect when Cancel came, and kept here: de-DE, fr-FR.");
    EXPECT_EQ(Text::stoppedCreation(play, sent, done),
              "Already published on Google Play when Cancel came, and kept here: de-DE, fr-FR.");
    // fr-FR back in the review, half made: the made one and the half one are both told.
    const Phase half = ready({{"fr-FR", {"Atlas"}}}, {{"fr-FR", "only its name was sent"}});
    // fr-FR is among the returned drafts, so only de-DE is listed as created. The error of fr-FR
    // follows on a line of its own.
    EXPECT_EQ(Text::stoppedCreation(store, sent, half),
              "Already created in App Store Connect when Cancel came, and kept here: de-DE.\n"
              "fr-FR: only its name was sent");
    // fr-FR went out and its answer never came: it is not told as made, and its line says what is not known.
    Phase unknown = ready({}, {});
    // Here fr-FR is in neither the drafts nor the errors. Without this entry it would look like
    // de-DE, whose absence from the phase means it was created.
    unknown.notKnown.insert(QStringLiteral("fr-FR"), QStringLiteral("whether it was made is not known yet"));
    EXPECT_EQ(Text::stoppedCreation(store, sent, unknown),
              "Already created in App Store Connect when Cancel came, and kept here: de-DE.\n"
              "fr-FR: whether it was made is not known yet");
    EXPECT_EQ(Text::status(store, {}, unknown), "fr-FR: whether it was made is not known yet");
    // Nothing made: nothing to say, and the sheet closes.
    EXPECT_EQ(Text::stoppedCreation(store, sent, ready({{"de-DE", {"A"}}, {"fr-FR", {"B"}}})), QString());
    // An error phase brings back no drafts, so subtracting them from the sent codes would announce
    // both locales as created. An App Store refusal must therefore give no text at all.
    Phase refused;
    refused.kind = Phase::Kind::error;
    refused.message = QStringLiteral("de-DE: refused");
    EXPECT_EQ(Text::stoppedCreation(store, sent, refused), QString());
    // A Google Play commit's failure says whether it may have published all the same.
    refused.message = QStringLiteral("The answer was lost; Google Play may have published the listings.");
    EXPECT_EQ(Text::stoppedCreation(play, sent, refused), refused.message);
}

TEST_F(AddLocaleStateTest, SummaryRowsPreviewDescriptionsAndMarkEmptyTexts)
{
    const Field& description = store.fields[4];
    // The limit is inclusive: 280 characters are shown whole, while 281 are cut to the first 280
    // with an ellipsis added.
    EXPECT_EQ(summaryValue(description, QString(280, u'a')), QString(280, u'a'));
    EXPECT_EQ(summaryValue(description, QString(281, u'a')), QString(280, u'a') + u'…');
    EXPECT_EQ(summaryValue(store.fields[0], QString()), "—");
    // The error is recognised by its wording, whatever the case: both accepted messages contain
    // "sync this app", and the refused one does not.
    EXPECT_TRUE(isMissingIdsError(QStringLiteral("Missing ASC ids — sync this app once more.")));
    EXPECT_TRUE(isMissingIdsError(QStringLiteral("Please SYNC THIS APP first")));
    EXPECT_FALSE(isMissingIdsError(QStringLiteral("de-DE: refused")));
}

} // namespace
