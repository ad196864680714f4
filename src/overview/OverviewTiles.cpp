/*
 * Turns the figures of one overview step into four tiles, in a fixed order: keywords, average
 * rank, unpushed, out of sync. Each tile starts with its identity, a resting accent and the
 * workspace it leads to; the branches after it fill in the texts and, where something is waiting,
 * may change the accent or swap in a more direct action. Nothing but the figures passed in is
 * read, so all four tiles describe the same moment.
 */
#include "overview/OverviewTiles.h"

#include "overview/OverviewFigures.h"
#include "platform/text/Text.h"
#include "sync/PushCheckWords.h"

#include <cmath>

namespace {

using Kind = OverviewAction::Kind;

} // namespace

QString OverviewTile::accessibleName() const
{
    // The tile struct has no tr() of its own, so the text is looked up in the translation context
    // of OverviewTiles.
    return OverviewTiles::tr("%1 %2 — %3 %4")
        .arg(value, caption, text::sentence(subtitle), text::sentence(actionLabel));
}

QString OverviewTiles::avgRankText(double avgRank)
{
    // std::round takes halves away from zero: 3.5 reads #4, 3.49 reads #3.
    return tr("#%1").arg(QString::number(qint64(std::round(avgRank))));
}

QList<OverviewTile> OverviewTiles::build(const DerivedHome& home)
{
    QList<OverviewTile> tiles;
    const OverviewAction research{Kind::openResearch, nullptr};
    const OverviewAction markets{Kind::openMarkets, nullptr};

    // The values are positional, in the order the struct declares its fields: id, icon, accent,
    // value, caption, subtitle, tool tip, action, action label. The empty braces are the fields
    // set below, so a field added in the middle of the struct would shift them.
    OverviewTile keywords{QStringLiteral("keywords"), QStringLiteral("key"), ColorRole::Teal, {}, tr("tracked"), {}, {},
                          research, tr("Open Research")};
    if (home.keywordsCount > 0) {
        keywords.value = QString::number(home.keywordsCount);
        keywords.subtitle = tr("%1 scanned").arg(home.scannedKeywordsCount);
        keywords.toolTip = tr("Keywords you're tracking ranks for. Click to open Research.");
    } else {
        keywords.value = QStringLiteral("—");
        keywords.subtitle = tr("no keywords yet");
        keywords.toolTip = tr("Keywords you're tracking ranks for. Click to open Research and add some.");
    }
    tiles.append(keywords);

    OverviewTile rank{QStringLiteral("avgRank"), QStringLiteral("chart.line.uptrend.xyaxis"), ColorRole::Accent, {},
                      tr("avg rank"), {}, {}, research, tr("Open Research")};
    // Tests whether there is an average, not its size: keywords may be tracked, and even have
    // metrics, while no latest scan has a position.
    if (home.avgRank) {
        rank.value = avgRankText(*home.avgRank);
        rank.subtitle = tr("across scanned keywords");
        rank.toolTip = tr("Average position across every keyword with at least one scan recorded. Lower is better. "
                          "Click to open Research.");
    } else {
        rank.value = QStringLiteral("—");
        rank.subtitle = tr("scan to see");
        rank.toolTip = tr("Average position across scanned keywords. Click to open Research and run a scan.");
    }
    tiles.append(rank);

    OverviewTile unpushed{QStringLiteral("unpushed"), QStringLiteral("globe"), ColorRole::Secondary,
                          QString::number(home.dirtyCount), tr("unpushed"), {}, {}, markets, tr("Open Markets")};
    // The first state that applies hides the ones after it: unpushed edits, then pushes or a
    // version without confirmation, then half-finished removals. With 2 edited locales and 1
    // awaiting an answer the tile speaks of the 2 alone.
    if (home.dirtyCount > 0) {
        unpushed.accent = ColorRole::Orange;
        unpushed.subtitle = tr("review and push to ship");
        // Singular and plural are separate whole sentences because the verb changes with the
        // number, which a counted noun alone could not carry into a translation.
        unpushed.toolTip = home.dirtyCount == 1
            ? tr("%1 has edits not yet pushed. Click to review and push.").arg(text::countedNoun(1, tr("locale")))
            : tr("%1 have edits not yet pushed. Click to review and push.")
                  .arg(text::countedNoun(home.dirtyCount, tr("locale")));
        unpushed.action = OverviewAction{Kind::reviewAndPush, nullptr};
        // The value stays the unpushed count, 0 here, and accent and action stay at rest; only the
        // texts tell what is open. The locale count may be 0 too, when just the new version is
        // unconfirmed, so both are passed on.
        unpushed.actionLabel = tr("Review and push");
    } else if (home.checkingCount > 0 || !home.versionUnconfirmed.isEmpty()) {
        unpushed.subtitle = pushcheck::notConfirmedInLine(
            pushcheck::shownAwaited(home.checkingKinds, home.checkingCount, !home.versionUnconfirmed.isEmpty()));
        unpushed.toolTip = pushcheck::neverAnswered(home.checkingKinds, pushcheck::theStore(),
                                                    text::countedNoun(home.checkingCount, tr("locale")),
                                                    home.checkingCount, home.checkNextStep, home.versionUnconfirmed);
    } else if (home.partlyRemovedCount > 0) {
        // Markets, where the tile leads, offers the removal that finishes them.
        unpushed.accent = ColorRole::Red;
        unpushed.subtitle = pushcheck::removalUnfinishedInLine();
        unpushed.toolTip = pushcheck::removedInPart(pushcheck::theStore(),
                                                    text::countedNoun(home.partlyRemovedCount, tr("locale")),
                                                    home.partlyRemovedCount != 1);
    } else {
        // Reached only with no unpushed edits, nothing awaiting an answer and no removal left half
        // done, which is what lets the text speak of every locale.
        unpushed.subtitle = tr("all locales pushed");
        unpushed.toolTip = tr("Every locale matches the store — nothing waiting to push. Click to open Markets.");
    }
    tiles.append(unpushed);

    OverviewTile stale{QStringLiteral("outOfSync"), QStringLiteral("clock"), ColorRole::Secondary,
                       QString::number(home.staleCount), tr("out of sync"), {}, {}, markets, tr("Open Markets")};
    if (home.staleCount > 0) {
        stale.accent = ColorRole::Yellow;
        stale.subtitle = tr("primary moved on");
        stale.toolTip = home.staleCount == 1
            ? tr("%1 hasn't been updated since the primary changed. Click to compare side-by-side.")
                  .arg(text::countedNoun(1, tr("locale")))
            : tr("%1 haven't been updated since the primary changed. Click to compare side-by-side.")
                  .arg(text::countedNoun(home.staleCount, tr("locale")));
        // Replaces the Markets action set above; action and label have to change together, since
        // accessibleName() reads the label out.
        stale.action = OverviewAction{Kind::openCompare, nullptr};
        stale.actionLabel = tr("Compare locales");
    } else {
        stale.subtitle = tr("translations in sync");
        stale.toolTip = tr("All translations are in sync with the primary locale. Click to open Markets.");
    }
    tiles.append(stale);
    return tiles;
}
