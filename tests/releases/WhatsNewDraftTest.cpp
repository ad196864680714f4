/*
 * Follows a release notes draft from its source text through translation to the stored locales.
 * prepare() loads the source notes and the target locales, translateAll() asks the fake AI server
 * for one target after another, and the answers wait in the draft's results. Only applyAll() or
 * applyOne() writes to the store, which leaves the baselines alone so that the changes show as
 * unpushed. Answers must be registered before the run that needs them.
 */
#include "releases/WhatsNewDraft.h"

#include "ai/core/AIOperationFixture.h"
#include "support/BlankTexts.h"

#include <QFile>

namespace {

using namespace aitest;

QString golden(const QString& name)
{
    // The directory is a string literal supplied by the build and joined at compile time. If the
    // file cannot be opened, the check fails but the function goes on and returns an empty text.
    QFile file(QStringLiteral(QUORVIX_GOLDEN_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The atlas app (en-US with notes "Bug fixes.", de-DE, ja) and fr-FR, translated from en-US.
class WhatsNewDraftTest : public AIOperationTest {
protected:
    void SetUp() override
    {
        AIOperationTest::SetUp();
        testsupport::PromptFixture::addLocale(ctx(), atlas, QStringLiteral("fr-FR"), QStringLiteral("Atlas Notes"),
                                              {}, {}, QStringLiteral("Notes de randonnée."));
        // Done after the last locale is added, so no locale starts out unpushed and the baselines
        // hold the notes as they stand here.
        for (Localization* loc : atlas->localizations())
            loc->markSynced();
        ctx().save();
        draft = std::make_unique<WhatsNewDraft>(*atlas, ctx());
        draft->setService(service);
        draft->prepare();
    }

    std::unique_ptr<WhatsNewDraft> draft;
};

TEST_F(WhatsNewDraftTest, TranslatesEachTargetInCodeOrderWithTheGoldenPrompt)
{
    EXPECT_EQ(draft->sourceText(), "Bug fixes.");
    // The source locale en-US is not a candidate for its own translation.
    EXPECT_EQ(draft->targetCandidates(), (QStringList{"de-DE", "fr-FR", "ja"}));
    answerFor(QStringLiteral("de-DE"), ChatAnswer(QStringLiteral("Fehlerbehebungen.")));
    answerFor(QStringLiteral("fr-FR"), ChatAnswer(QStringLiteral("Corrections.")));
    answerFor(QStringLiteral("ja"), ChatAnswer(QStringLiteral("バグ修正。")));
    QStringList progress;
    // The signal may fire several times for one locale, so a text is recorded only when it differs
    // from the last one and while a locale is being translated.
    QObject::connect(draft.get(), &WhatsNewDraft::changed, draft.get(), [&] {
        if (draft->currentLocale() && (progress.isEmpty() || progress.last() != draft->progressText()))
            progress << draft->progressText();
    });

    run(draft->translateAll());

    const QList<fake::CapturedChat> chats = fake.chats();
    ASSERT_EQ(chats.size(), 3);
    const QStringList asked = {"de-DE", "fr-FR", "ja"};
    for (int i = 0; i < 3; ++i) {
        // One system and one user message each: a request does not carry the earlier translations
        // along.
        EXPECT_EQ(chats[i].messages.size(), 2);
        // The file's text is trimmed so that a newline at its end does not count as a difference.
        EXPECT_EQ(chats[i].system(), golden(QStringLiteral("system-whats-new.txt")).trimmed());
        EXPECT_TRUE(chats[i].user().contains(asked[i])) << chats[i].user().toStdString();
        EXPECT_EQ(chats[i].body.value(QStringLiteral("max_tokens")).toInt(), 1500);
        EXPECT_EQ(chats[i].body.value(QStringLiteral("temperature")).toDouble(), 0.4);
    }
    EXPECT_EQ(progress, (QStringList{"Translating into German (Germany) — 1 of 3…",
                                     "Translating into French (France) — 2 of 3…", "Translating into Japanese — 3 of 3…"}));
    EXPECT_EQ(draft->results().value(QStringLiteral("ja")), "バグ修正。");
    EXPECT_FALSE(draft->isRunning());
    EXPECT_EQ(draft->errorMessage(), std::nullopt);
    // Nothing reaches the store before an Apply.
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_EQ(atlas->localization(QStringLiteral("de-DE"))->whatsNew(), "");
}

TEST_F(WhatsNewDraftTest, TheSecondFailingKeepsTheFirstAndNeverAsksTheThird)
{
    answerFor(QStringLiteral("de-DE"), ChatAnswer(QStringLiteral("Fehlerbehebungen.")));
    // fr-FR is second in code order, so one result already exists when the failure comes, and ja
    // is still waiting.
    answerFor(QStringLiteral("fr-FR"), fake::Reply::text(502, "bad gateway"));

    run(draft->translateAll());

    // Two requests for three targets show that the run stops at the first error.
    EXPECT_EQ(fake.chats().size(), 2);
    EXPECT_EQ(draft->results(), (QMap<QString, QString>{{"de-DE", "Fehlerbehebungen."}}));
    // The locale code in front tells the user which target failed.
    EXPECT_EQ(draft->errorMessage(), "fr-FR: HTTP 502: bad gateway");
}

TEST_F(WhatsNewDraftTest, ApplyAllWritesNotesAndTheBannerButNoBaseline)
{
    answerFor(QStringLiteral("de-DE"), ChatAnswer(QStringLiteral("Fehlerbehebungen.")));
    answerFor(QStringLiteral("fr-FR"), ChatAnswer(QStringLiteral("Corrections.")));
    answerFor(QStringLiteral("ja"), ChatAnswer(QStringLiteral("バグ修正。")));
    // Differs from the saved "Bug fixes.", so the source locale is written as well and the banner
    // counts 4 locales for 3 translations. The trailing newline must survive the save.
    draft->setSourceText(QStringLiteral("Bug fixes and trail mode.\n"));
    run(draft->translateAll());
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T08:00:00Z"), Qt::ISODate);

    draft->applyAll(now);

    EXPECT_EQ(draft->applyBanner(),
              "Applied What's New to 4 locales. Open Markets and push your unpushed changes to ship.");
    EXPECT_EQ(draft->appliedLocales(), (QSet<QString>{"en-US", "de-DE", "fr-FR", "ja"}));
    reopen();
    AppRecord* stored = ctx().fetchFirst<AppRecord>();
    Localization* en = stored->localization(QStringLiteral("en-US"));
    EXPECT_EQ(en->whatsNew(), "Bug fixes and trail mode.\n");
    EXPECT_EQ(en->baseline(ListingField::whatsNew), "Bug fixes.");
    EXPECT_EQ(en->updatedAt(), now);
    EXPECT_EQ(stored->localization(QStringLiteral("fr-FR"))->whatsNew(), "Corrections.");
    // fr-FR had no notes when it was marked synced, so its baseline stays empty even after the
    // translation is stored.
    EXPECT_EQ(stored->localization(QStringLiteral("fr-FR"))->baseline(ListingField::whatsNew), "");
}

TEST_F(WhatsNewDraftTest, AFailedSaveKeepsTheOldBanner)
{
    // A single locale can be applied without any translation run. This one succeeds, to leave a
    // banner and an applied locale for the failure below to preserve.
    draft->applyOne(QStringLiteral("de-DE"), QStringLiteral("Neu"));
    const std::optional<QString> banner = draft->applyBanner();
    ASSERT_EQ(banner, "Applied to German (Germany). Push from Markets to ship to ASC.");
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Localization BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // No translations exist in this test, so the changed source text is what gives applyAll()
    // something to save.
    draft->setSourceText(QStringLiteral("Other notes"));

    draft->applyAll();

    ASSERT_TRUE(draft->errorMessage().has_value());
    EXPECT_TRUE(draft->errorMessage()->startsWith(QStringLiteral("Couldn't save changes: ")));
    EXPECT_EQ(draft->applyBanner(), banner);
    // en-US must not be marked as applied, because its save was refused.
    EXPECT_EQ(draft->appliedLocales(), QSet<QString>{"de-DE"});
}

TEST_F(WhatsNewDraftTest, UseCurrentAsksBeforeReplacingADifferentDraft)
{
    draft->setSourceText(QStringLiteral("My own words"));
    // True means that the caller has to ask first, and the draft is left untouched.
    // replaceWithCurrent() is the second step, taken once the user agrees.
    EXPECT_TRUE(draft->useCurrent());
    EXPECT_EQ(draft->sourceText(), "My own words");
    draft->replaceWithCurrent();
    EXPECT_EQ(draft->sourceText(), "Bug fixes.");

    // A new source locale selects every candidate of it; typed text stays.
    draft->clearTargets();
    // The targets were cleared just before, so the full selection can only come from this call.
    // en-US becomes a target and de-DE, now the source, is no longer one.
    draft->chooseSourceLocale(QStringLiteral("de-DE"));
    EXPECT_EQ(draft->selectedTargets(), (QSet<QString>{"en-US", "fr-FR", "ja"}));
    EXPECT_EQ(draft->sourceText(), "Bug fixes.");
}

// Notes in which nothing reads are no notes: not loaded as the source, not offered by "Use current", nothing to
// translate, and replaced without asking.
TEST_F(WhatsNewDraftTest, BlankNotesAreNoSource)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        atlas->localization(QStringLiteral("en-US"))->setWhatsNew(blank.text);
        // A new draft for each text, because the fixture's draft had already loaded its source in
        // SetUp().
        WhatsNewDraft fresh(*atlas, ctx());
        fresh.prepare();
        EXPECT_EQ(fresh.sourceText(), QString());
        EXPECT_FALSE(fresh.canTranslate());
        fresh.setSourceText(blank.text);
        EXPECT_FALSE(fresh.canTranslate());
        // The blank characters do no harm by themselves: as soon as something readable follows
        // them, there is text to translate.
        fresh.setSourceText(blank.text + QStringLiteral("Fixes"));
        EXPECT_TRUE(fresh.canTranslate());

        // Saved notes are put back so that "Use current" has something to load into the blank
        // draft.
        atlas->localization(QStringLiteral("en-US"))->setWhatsNew(QStringLiteral("Bug fixes."));
        fresh.setSourceText(blank.text);
        // False means that no question is needed and that the replacement has already been made,
        // as the next line checks.
        EXPECT_FALSE(fresh.useCurrent()) << "a blank draft is replaced without asking";
        EXPECT_EQ(fresh.sourceText(), QStringLiteral("Bug fixes."));
    }
}

TEST_F(WhatsNewDraftTest, ARunOutlivesItsView)
{
    answerFor(QStringLiteral("de-DE"), ChatAnswer(QStringLiteral("Fehlerbehebungen.")));
    QCoro::Task<> task = draft->translateAll();
    // The run is still waiting for its answer when the draft goes away, so it has to finish
    // without using it.
    draft.reset();
    run(std::move(task));
    // A run that outlives its draft must not write its answers to the store either.
    EXPECT_FALSE(ctx().hasChanges());
}

} // namespace
