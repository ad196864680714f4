/*
 * Builds the card that shows how ready an app's locales are for release: a header with counts,
 * then either one collapsed line when all are ready or a legend above a grid of locale tiles. The
 * constructor picks the form from the counts, the chosen filter and the expansion flag it is
 * given. The filter, show and hide buttons only emit filterChosen() or allReadyExpansionChosen(),
 * so acting on the choice is up to the receiver. A click on a tile goes straight to the navigation
 * model. The app and that model are held by reference and must outlive the card.
 */
#include "releases/views/ReadinessCard.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "releases/views/StatusDot.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/AdaptiveGridLayout.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the grid's columns and the tile's own minimum width; the two must agree, or a column
// could become narrower than the tile in it.
constexpr int kTileMinimum = 190;

// The colour legend of the readiness grid, drawn as one piece so assistive technology reads it as one sentence
// rather than six fragments. Its entries wrap onto a second line when the card is narrow.
class Legend : public QWidget {
public:
    explicit Legend(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("colorLegend"));
        // Set before anything is measured, since the sizes below come from fontMetrics() of this
        // font.
        setFont(textstyle::font(TextStyle::Caption2));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QSizePolicy policy = sizePolicy();
        // sizePolicy() returns a copy, so the flag counts only once the copy is set again.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Legend has no Q_OBJECT, so a plain tr() would use the context of QWidget; naming
        // ReadinessCard keeps the strings with the card's others. The list must not be empty,
        // because widestEntry() starts from entry 0.
        m_entries = {
            {ColorRole::Green, ReadinessCard::tr("Ready")},
            {ColorRole::Orange, ReadinessCard::tr("Unpushed or no release notes")},
            {ColorRole::Red, ReadinessCard::tr("Blocking — required missing or over-limit")},
        };
        setAccessibleName(ReadinessCard::tr("Color legend. Green: ready to ship. Orange: unpushed changes or missing "
                                           "release notes. Red: blocking — required field missing or over the "
                                           "character limit."));
    }

    // Prefers a single line. At exactly lineWidth() the last entry ends on the edge, and place()
    // wraps only beyond it.
    QSize sizeHint() const override { return {lineWidth(), heightForWidth(lineWidth())}; }
    // The narrowest useful width holds the widest entry alone; at that width the others wrap below
    // one another as needed.
    QSize minimumSizeHint() const override { return {entryWidth(widestEntry()), lineHeight()}; }
    bool hasHeightForWidth() const override { return true; }
    // Measuring and painting go through the same place(), so the height reserved always matches
    // the lines drawn. A change to the wrapping belongs there and not in one of the callers.
    int heightForWidth(int width) const override { return place(width, nullptr); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        place(width(), &painter);
    }

private:
    static constexpr int kDot = 7;
    static constexpr int kDotGap = 4;
    static constexpr int kEntryGap = 10;

    int lineHeight() const { return fontMetrics().height(); }
    int entryWidth(int index) const
    {
        return kDot + kDotGap + fontMetrics().horizontalAdvance(m_entries[index].second);
    }
    // Gives the index of the entry, not its width. On a tie the first wins: widths 40, 60, 60 give
    // 1.
    int widestEntry() const
    {
        int widest = 0;
        for (int i = 1; i < int(m_entries.size()); ++i) {
            if (entryWidth(i) > entryWidth(widest))
                widest = i;
        }
        return widest;
    }
    int lineWidth() const
    {
        int width = 0;
        // The gap comes before each entry but the first: widths 40, 50 and 60 add up to 40 + 60 +
        // 70 = 170.
        for (int i = 0; i < int(m_entries.size()); ++i)
            width += entryWidth(i) + (i > 0 ? kEntryGap : 0);
        return width;
    }
    // Lays the entries out in `width` and gives the height they take; draws them when given a painter.
    int place(int width, QPainter* painter) const
    {
        const int line = lineHeight();
        int x = 0;
        int y = 0;
        for (int i = 0; i < int(m_entries.size()); ++i) {
            const int w = entryWidth(i);
            // An entry wraps when it would pass the right edge, unless it already starts the line;
            // without the x > 0 test an entry wider than the widget would leave an empty line
            // above it. With width 100, line height 12 and entries of 40, 50 and 60, the second
            // starts at 50 and ends exactly at 100, so it stays. The third would start at 110 and
            // moves to y = 14, which makes the height 26.
            if (x > 0 && x + w > width) {
                x = 0;
                y += line + 2;
            }
            if (painter) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(colors::color(m_entries[i].first, palette()));
                // Centres the dot on the text line: a line height of 12 puts it 2.5 below the top
                // of the line, which is why the rectangle uses floating point.
                painter->drawEllipse(QRectF(x, y + (line - kDot) / 2.0, kDot, kDot));
                painter->setPen(colors::color(ColorRole::Secondary, palette()));
                painter->drawText(QRect(x + kDot + kDotGap, y, w - kDot - kDotGap, line), Qt::AlignVCenter,
                                  m_entries[i].second);
            }
            // The gap is added after the test above, so a gap at the end of a line never causes a
            // wrap by itself.
            x += w + kEntryGap;
        }
        return y + line;
    }

    QList<QPair<ColorRole, QString>> m_entries;
};

// A locale's tile: a flat button drawn by the row of widgets inside it, which asks for the width that row needs so
// the grid can give its name and summary room.
class LocaleTile : public QPushButton {
public:
    // The button has no text of its own, so the base size hint would know nothing of the row
    // inside. That hint serves only until a layout is set.
    QSize sizeHint() const override { return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint(); }
};

QPushButton* cardButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

ReadinessCard::ReadinessCard(AppRecord& app, AppNavigationModel& nav, const QSet<QString>& ready,
                             releases::LocaleFilter chosen, bool allReadyExpanded, QWidget* parent)
    : TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.2, 12}, parent), m_app(app), m_nav(nav)
{
    const releases::ReadinessCounts counts = releases::readinessCounts(m_app, ready);
    setObjectName(QStringLiteral("readinessCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(styledLabel(tr("Ready to ship"), TextStyle::Headline, ColorRole::Primary, this));
    header->addStretch(1);
    // The chip is left out entirely at zero, so the header then shows just the title and the ready
    // count.
    if (counts.needAttention > 0) {
        auto* chip = new TintedPanel({ColorRole::Orange, 0.14, ColorRole::Orange, 0.4, 10}, this);
        chip->setObjectName(QStringLiteral("attentionChip"));
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(8, 3, 8, 3);
        chipRow->setSpacing(4);
        chipRow->addWidget(
            new SymbolLabel(QStringLiteral("exclamationmark.circle.fill"), ColorRole::Orange, TextStyle::Caption2, chip));
        chipRow->addWidget(styledLabel(releases::attentionChipText(counts.needAttention), TextStyle::Caption,
                                       ColorRole::Orange, chip, QFont::DemiBold));
        header->addWidget(chip);
    }
    QLabel* count = styledLabel(releases::readyCountText(counts), TextStyle::Caption,
                                counts.allReady ? ColorRole::Green : ColorRole::Secondary, this);
    count->setObjectName(QStringLiteral("readyCount"));
    header->addWidget(count);
    column->addLayout(header);

    // The collapsed form ends the constructor early: no filter, legend or grid is built. Anything
    // that both forms need has to be added above this point.
    if (counts.allReady && !allReadyExpanded) {
        // One element for assistive technology: the count, whatever the plural the title shows.
        auto* collapsed = new QWidget(this);
        collapsed->setObjectName(QStringLiteral("collapsedLine"));
        collapsed->setAccessibleName(tr("All %1 locales ready to ship.").arg(counts.total));
        auto* line = new QHBoxLayout(collapsed);
        line->setContentsMargins(0, 8, 0, 8);
        line->setSpacing(14);
        line->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), ColorRole::Green, TextStyle::LargeTitle, collapsed));
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        QLabel* title = styledLabel(releases::collapsedTitle(counts.total), TextStyle::Title3, ColorRole::Primary, collapsed,
                                    QFont::DemiBold);
        title->setObjectName(QStringLiteral("collapsedTitle"));
        text->addWidget(title);
        QLabel* subtitle = styledLabel(releases::collapsedSubtitle(m_app.storefront()), TextStyle::Caption,
                                       ColorRole::Secondary, collapsed);
        subtitle->setWordWrap(true);
        text->addWidget(subtitle);
        line->addLayout(text, 1);
        QPushButton* showAll = cardButton(tr("Show all locales"), QStringLiteral("showAllLocales"), collapsed);
        showAll->setToolTip(tr("Expand the per-locale grid even though every locale is ready."));
        // The click only reports the wish to expand. Which form appears is decided by the
        // allReadyExpanded argument when a card is built.
        connect(showAll, &QPushButton::clicked, this, [this] { emit allReadyExpansionChosen(true); });
        line->addWidget(showAll);
        column->addWidget(collapsed);
        return;
    }

    // With all locales ready there is nothing to narrow down, so the expanded grid comes without
    // the filter row.
    if (!counts.allReady) {
        auto* filterRow = new QHBoxLayout;
        filterRow->setSpacing(0);
        // A button group is exclusive by default, so checking one segment unchecks the other. The
        // group does not own the segments; the card is their parent.
        auto* group = new QButtonGroup(this);
        for (releases::LocaleFilter filter : {releases::LocaleFilter::all, releases::LocaleFilter::needsAttention}) {
            QPushButton* segment = cardButton(releases::filterLabel(filter, counts.needAttention),
                                          filter == releases::LocaleFilter::all ? QStringLiteral("filterAll")
                                                                                : QStringLiteral("filterAttention"),
                                          this);
            segment->setCheckable(true);
            segment->setChecked(filter == chosen);
            segment->setToolTip(tr("Filter the locale grid — All shows everything, Needs attention shows only locales "
                                   "with unpushed changes, missing release notes, missing required fields, or "
                                   "over-limit copy."));
            group->addButton(segment);
            // clicked comes from the user alone, while toggled would also fire for setChecked()
            // and for the segment being unchecked. The loop variable is captured by value because
            // it is gone by the time of a click.
            connect(segment, &QPushButton::clicked, this, [this, filter] { emit filterChosen(filter); });
            filterRow->addWidget(segment);
        }
        filterRow->addStretch(1);
        column->addLayout(filterRow);
    }

    column->addWidget(new Legend(this));

    const QList<Localization*> visible = releases::visibleLocalizations(m_app, ready, chosen);
    // Tested before the filter's result: an app with no locales has nothing to filter, and the
    // hint to pull helps more than a message that nothing matches.
    if (m_app.localizations().isEmpty()) {
        column->addWidget(styledLabel(tr("No locales loaded yet — pull from App Store Connect."), TextStyle::Caption,
                                      ColorRole::Secondary, this));
    } else if (!visible.isEmpty()) {
        auto* grid = new QWidget(this);
        grid->setObjectName(QStringLiteral("localeGrid"));
        // Equal columns, as many as fit at the widest tile's width (and no less than the tiles' least), so the
        // tiles line up whatever their names and a wide card shows every name whole.
        auto* columns = new AdaptiveGridLayout(kTileMinimum, 8, 8, grid);
        columns->setColumnsFitItems(true);
        for (Localization* loc : visible)
            columns->addWidget(tile(loc));
        column->addWidget(grid);
        // Reached with all locales ready only when the card is expanded, since the collapsed form
        // has returned by now. This button is the way back to it.
        if (counts.allReady) {
            QPushButton* hide = cardButton(tr("Hide locale grid"), QStringLiteral("hideLocaleGrid"), this);
            hide->setFlat(true);
            connect(hide, &QPushButton::clicked, this, [this] { emit allReadyExpansionChosen(false); });
            column->addWidget(hide, 0, Qt::AlignLeft);
        }
    } else {
        auto* none = new QHBoxLayout;
        none->setContentsMargins(8, 8, 8, 8);
        none->setSpacing(6);
        none->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), ColorRole::Green, TextStyle::Caption, this));
        none->addWidget(styledLabel(tr("Nothing matches \"%1\".")
                                        .arg(chosen == releases::LocaleFilter::all ? QStringLiteral("all")
                                                                                     : QStringLiteral("needsAttention")),
                                    TextStyle::Caption, ColorRole::Secondary, this));
        QPushButton* showAll = cardButton(tr("Show all"), QStringLiteral("showAllFilter"), this);
        showAll->setFlat(true);
        // Switches back to the unfiltered grid, so the user is not left at an empty result.
        connect(showAll, &QPushButton::clicked, this,
                [this] { emit filterChosen(releases::LocaleFilter::all); });
        none->addWidget(showAll);
        none->addStretch(1);
        column->addLayout(none);
    }
}

// Nests a framed row inside a button, so the whole tile acts as one control while its parts stay
// ordinary widgets. The tile is created without a parent; the caller takes it over by adding it to
// the grid's layout. Colours and texts are read from the record once, here, and do not follow
// later changes to it.
QWidget* ReadinessCard::tile(Localization* localization)
{
    const releases::LocaleReadiness r = releases::readiness(m_app.storefront(), *localization);
    const QString name = localenames::englishName(localization->locale());
    auto* tile = new LocaleTile;
    tile->setObjectName(QStringLiteral("tile-") + localization->locale());
    tile->setFlat(true);
    tile->setMinimumWidth(kTileMinimum);
    tile->setMinimumHeight(44);
    tile->setToolTip(releases::tileToolTip(*localization, r));
    // The button carries no text, so assistive technology would have no name to read without this
    // one.
    tile->setAccessibleName(
        tr("%1 (%2) — %3 %4")
            .arg(name, localization->locale(), text::sentence(r.statusLabel), text::sentence(r.summary)));
    tile->setAccessibleDescription(tr("Opens this locale in Markets"));
    auto* frame = new TintedPanel({ColorRole::Secondary, 0.05, r.statusRole, 0.25, 8}, tile);
    // Mouse events pass through the frame and its children to the button, so a press on the name
    // or an icon counts as a press on the tile.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* outer = new QHBoxLayout(tile);
    // No margins, so the frame covers the button from edge to edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    auto* dot = new StatusDot(r.statusRole, 8, frame);
    dot->setToolTip(r.statusLabel + QStringLiteral(" — ") + r.summary);
    row->addWidget(dot);
    row->addWidget(styledLabel(localeflag::flagEmoji(localization->locale()), TextStyle::Body, ColorRole::Primary, frame));
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    // One line each, ending in "…" when the column is narrower than the text; the tile's tooltip has it whole.
    auto* nameLabel = new ElidedLabel(name, frame);
    QFont nameFont = textstyle::font(TextStyle::Caption);
    nameFont.setWeight(QFont::Medium);
    nameLabel->setFont(nameFont);
    text->addWidget(nameLabel);
    auto* summary = new ElidedLabel(r.summary, frame);
    summary->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(summary, ColorRole::Secondary);
    summary->setObjectName(QStringLiteral("summary"));
    text->addWidget(summary);
    // The texts take the spare width, which keeps the icons after them together at the right edge.
    row->addLayout(text, 1);
    // Green needs a count of exactly zero; one missing required field already turns it orange. The
    // dot's colour comes from r.statusRole instead, so the two can differ.
    auto* checklist = new SymbolLabel(QStringLiteral("checklist"),
                                      r.missingRequired > 0 ? ColorRole::Orange : ColorRole::Green, TextStyle::Caption2, frame);
    checklist->setToolTip(releases::requiredToolTip(r.missingRequired));
    row->addWidget(checklist);
    // The release notes icon appears for the App Store alone; tiles of another storefront go
    // straight from the checklist to the push icon.
    if (m_app.storefront() == Storefront::appStore) {
        auto* notes = new SymbolLabel(QStringLiteral("text.alignleft"),
                                      r.hasReleaseNotes ? ColorRole::Green : ColorRole::Orange, TextStyle::Caption2, frame);
        notes->setToolTip(r.hasReleaseNotes ? tr("Release notes set") : tr("Release notes empty"));
        row->addWidget(notes);
    }
    // Several of these states can hold at once and the first match wins: unpushed, then
    // unconfirmed, then partly removed. A locale that is both unpushed and partly removed shows
    // orange, not red. The tooltip below tests in the same order; change both together, or colour
    // and text would tell different stories.
    auto* plane = new SymbolLabel(QStringLiteral("paperplane"),
                                  r.unpushed ? ColorRole::Orange
                                      : r.unconfirmed ? ColorRole::Secondary
                                      : r.partlyRemoved ? ColorRole::Red
                                                        : ColorRole::Green,
                                  TextStyle::Caption2, frame);
    plane->setToolTip(r.unpushed ? tr("Unpushed changes — needs a push")
                          : r.unconfirmed ? releases::unconfirmedToolTip(*localization)
                          : r.partlyRemoved ? releases::partlyRemovedToolTip(*localization)
                                            : tr("No unpushed changes"));
    row->addWidget(plane);
    // The click may come long after the tile was built, so the record is asked first whether it
    // has been deleted; if it has, the click does nothing.
    connect(tile, &QPushButton::clicked, this, [this, localization] {
        if (!localization->isDeleted())
            m_nav.openLocalization(*localization);
    });
    // Measured last, because the frame's size hint covers the whole row only once the texts and
    // icons are in it. This keeps the grid from squeezing the tile below the height of its two
    // text lines.
    tile->setMinimumHeight(frame->sizeHint().height());
    return tile;
}
