/*
 * Turns one app's record, its counted figures and four prepared lists into the cards of next
 * actions. build() runs a fixed series of rules, each testing its own condition and appending at
 * most one card, and then sorts the cards by priority. Where a card names keywords or locales, a
 * file-local helper first reduces the records to strings and nameList() joins them into the
 * subtitle. No state is kept between calls, so the result depends only on the arguments and the
 * records they point to.
 */
#include "overview/ActionFeed.h"

#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace {

using Kind = OverviewAction::Kind;

FeedButton button(const QString& label, Kind kind, Localization* locale = nullptr)
{
    // Only the missing-required card passes a locale, the one its button is to open; every other
    // button carries null.
    return FeedButton{label, OverviewAction{kind, locale}};
}

// Gives a list as long as the input but reads only the first three records, because nameList()
// works out its "more" figure from the list's size. Twelve keywords become three terms and nine
// empty strings, which end as "a, b, c + 9 more".
QStringList termsOf(const QList<Keyword*>& keywords)
{
    QStringList names;
    for (qsizetype i = 0; i < keywords.size() && i < 3; ++i)
        names.append(text::shownName(keywords[i]->term()));
    // Leaving these placeholders out would make every list look three long at most, and the "more"
    // part would never appear.
    for (qsizetype i = 3; i < keywords.size(); ++i)
        names.append(QString());  // counted, never shown
    return names;
}

// Works as termsOf() does, with the English name of each locale's code; the limit of three must
// agree with the one in nameList().
QStringList localeNamesOf(const QList<Localization*>& locales)
{
    QStringList names;
    for (qsizetype i = 0; i < locales.size() && i < 3; ++i)
        names.append(localenames::englishName(locales[i]->locale()));
    for (qsizetype i = 3; i < locales.size(); ++i)
        names.append(QString());
    return names;
}

} // namespace

bool ActionFeed::isVersionLocked(const AppRecord& app)
{
    if (app.storefront() == Storefront::playStore || !app.editableVersionState())
        return false;
    return !app.isMetadataEditable();
}

QString ActionFeed::nameList(const QStringList& names)
{
    // mid() takes what there is when the list is shorter than three, so an empty list gives an
    // empty string.
    const QString shown = names.mid(0, 3).join(QStringLiteral(", "));
    if (names.size() <= 3)
        return shown;
    // Both values go in through one arg() call, which fills the markers in a single pass. With
    // chained calls, a keyword that itself contains "%2" would have the count put into it.
    return tr("%1 + %2 more").arg(shown, QString::number(names.size() - 3));
}

QList<FeedItem> ActionFeed::build(const AppRecord& app, const FeedFigures& f, const FeedInputs& in)
{
    QList<FeedItem> items;
    // Takes the card by value and moves it into the list, so each rule can write its card as one
    // braced initializer in the field order of FeedItem.
    const auto add = [&items](FeedItem item) { items.append(std::move(item)); };

    // The rules don't shut each other out unless their conditions say so: a locked version still
    // leaves the push card in the list, only further down.
    if (isVersionLocked(app)) {
        add({QStringLiteral("version-locked"), 0, ColorRole::Orange, QStringLiteral("lock.fill"),
             tr("Version %1 is locked").arg(app.editableVersionString().value_or(QStringLiteral("—"))),
             tr("Keywords / description / promo / release notes won't be accepted by ASC. Create a new editable "
                "version in Releases to ship your changes."),
             button(tr("Open Releases"), Kind::openReleases), button(tr("Create version now"), Kind::createVersion)});
    }
    if (f.lintErrors > 0) {
        add({QStringLiteral("lint-errors"), 1, ColorRole::Red, QStringLiteral("xmark.octagon.fill"),
             text::countedNoun(f.lintErrors, tr("blocking issue")),
             tr("Push will be rejected until these are fixed. Open the consistency check to see each one."),
             button(tr("Fix issues"), Kind::openLint), std::nullopt});
    }
    // The emptiness test also guards first() below, which needs at least one element. The button
    // opens the same locale that the subtitle names first.
    if (!in.localesMissingRequired.isEmpty()) {
        add({QStringLiteral("missing-required"), 2, ColorRole::Red, QStringLiteral("exclamationmark.circle.fill"),
             tr("%1 missing required fields").arg(text::countedNoun(in.localesMissingRequired.size(), tr("locale"))),
             tr("%1. Open Markets to fill them in.").arg(nameList(localeNamesOf(in.localesMissingRequired))),
             button(tr("Open Markets"), Kind::openLocale, in.localesMissingRequired.first()), std::nullopt});
    }
    // A brief of nothing but whitespace counts as missing too. This card shares priority 3 with
    // the release notes card and comes before it only because it is appended first.
    if (text::isBlank(app.appBrief())) {
        add({QStringLiteral("missing-brief"), 3, ColorRole::Accent, QStringLiteral("sparkles"), tr("Set the app brief"),
             tr("AI metadata, translations, and keyword discovery all use it as primary context. Without it, drafts "
                "fall back to the existing listing."),
             button(tr("Add brief"), Kind::openBriefEditor), std::nullopt});
    }
    if (!in.localesMissingReleaseNotes.isEmpty()) {
        add({QStringLiteral("missing-release-notes"), 3, ColorRole::Orange, QStringLiteral("text.alignleft"),
             tr("%1 missing release notes")
                 .arg(text::countedNoun(in.localesMissingReleaseNotes.size(), tr("locale"))),
             tr("You have unpushed changes — write release notes once and translate them to every locale in "
                "Releases."),
             button(tr("Open Releases"), Kind::openReleases), std::nullopt});
    }
    // Shown even while blocking issues exist: with two errors and three changed locales both cards
    // appear, the errors at priority 1 above this one at 4.
    if (f.dirtyCount > 0) {
        add({QStringLiteral("ready-to-push"), 4, ColorRole::Accent, QStringLiteral("paperplane.fill"),
             tr("%1 ready to push").arg(text::countedNoun(f.dirtyCount, tr("locale"))),
             tr("Review the diff, then publish to the store."), button(tr("Review and push"), Kind::reviewAndPush),
             button(tr("Open Markets"), Kind::openMarkets)});
    }
    if (f.staleCount > 0) {
        add({QStringLiteral("stale"), 5, ColorRole::Yellow, QStringLiteral("clock.badge.exclamationmark"),
             tr("%1 may be out of sync").arg(text::countedNoun(f.staleCount, tr("locale"))),
             tr("Primary moved on without them — translate the new copy or compare side-by-side."),
             button(tr("Compare locales"), Kind::openCompare), button(tr("Open Markets"), Kind::openMarkets)});
    }
    if (!in.rankDropKeywords.isEmpty()) {
        // The window is the figures' 14 days, although the card speaks of a week.
        add({QStringLiteral("rank-drops"), 6, ColorRole::Red, QStringLiteral("chart.line.downtrend.xyaxis"),
             tr("%1 dropped >10 ranks this week").arg(text::countedNoun(in.rankDropKeywords.size(), tr("keyword"))),
             tr("%1. Worth investigating before they fall out of contention.")
                 .arg(nameList(termsOf(in.rankDropKeywords))),
             button(tr("Open Research"), Kind::openResearch), std::nullopt});
    }
    if (!in.nearTopKeywords.isEmpty()) {
        add({QStringLiteral("near-top-10"), 7, ColorRole::Teal, QStringLiteral("target"),
             tr("%1 near top 10").arg(text::countedNoun(in.nearTopKeywords.size(), tr("keyword"))),
             tr("%1. Small listing tweaks often push these into the top 10, where most installs land.")
                 .arg(nameList(termsOf(in.nearTopKeywords))),
             button(tr("Open Research"), Kind::openResearch), button(tr("Open Markets"), Kind::openMarkets)});
    }
    // Warnings wait until no error is left. Two errors with five warnings give only the error
    // card; once the errors are gone, this card appears with the five.
    if (f.lintWarnings > 0 && f.lintErrors == 0) {
        add({QStringLiteral("lint-warnings"), 8, ColorRole::Orange, QStringLiteral("exclamationmark.bubble"),
             text::countedNoun(f.lintWarnings, tr("consistency warning")),
             tr("Won't block a push, but worth a look before the next release."),
             button(tr("Review warnings"), Kind::openLint), std::nullopt});
    }
    // The empty case has to be tested first, since with no keywords the scanned count is zero as
    // well and the user would be told to scan nothing. The else keeps the two cards of priority 9
    // from appearing together.
    if (f.keywordsCount == 0) {
        add({QStringLiteral("no-keywords"), 9, ColorRole::Teal, QStringLiteral("key"), tr("Start tracking keywords"),
             tr("Add terms you want to rank for — Research will check ranks and score difficulty."),
             button(tr("Open Research"), Kind::openResearch), std::nullopt});
    } else if (f.scannedKeywordsCount == 0) {
        add({QStringLiteral("scan-keywords"), 9, ColorRole::Teal, QStringLiteral("magnifyingglass"),
             tr("Scan your keywords"), tr("None scanned yet — run a scan to see ranks, difficulty, and competitors."),
             button(tr("Open Research"), Kind::openResearch), std::nullopt});
    }
    // The limit is inclusive: four locales still bring the card, five do not.
    if (f.localesCount <= 4) {
        add({QStringLiteral("add-locales"), 10, ColorRole::Accent, QStringLiteral("globe"),
             tr("Only %1 active").arg(text::countedNoun(f.localesCount, tr("locale"))),
             tr("More markets = more discoverability. Add a locale and translate from primary."),
             button(tr("Add locale"), Kind::addLocale), std::nullopt});
    }
    // The rules above already stand in ascending priority, so the sort matters once one is added
    // out of place. It must be stable, because cards of equal priority, such as the brief and the
    // release notes, keep the order in which they were appended.
    std::stable_sort(items.begin(), items.end(),
                     [](const FeedItem& a, const FeedItem& b) { return a.priority < b.priority; });
    return items;
}
