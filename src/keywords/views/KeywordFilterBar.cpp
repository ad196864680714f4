/*
 * Builds a filter bar from two child widgets, controls and status, held by one box layout whose
 * direction alone decides between one row and two. User choices leave as signals or as preference
 * writes, and the display follows when the owner calls setState or the preferences report a
 * change. The locale button and its menu both read the locale last given to setState. A new state,
 * a new sort mode, changed scan status content and a resize each end in relayout, since they can
 * alter the room needed or available.
 */
#include "keywords/views/KeywordFilterBar.h"

#include "keywords/views/DebouncedSearchField.h"
#include "keywords/views/ScanStatusIndicator.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Tint.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace {

// Used both as the gap in the layouts and in the width sum of relayout, which must agree for the
// row choice to be right.
constexpr int kSpacing = 8;

// The locale menu's button: while a locale is chosen it sits on an accent capsule, so a filter that hides
// keywords cannot go unnoticed.
class LocaleMenuButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    // The flag is read only while painting, so update() is needed to make a change visible.
    void setActive(bool active)
    {
        m_active = active;
        tint::text(this, active ? ColorRole::Accent : ColorRole::Primary);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The capsule goes down first so that the icon and text land on top of it. The block also
        // ends this painter before the base class opens its own on the same widget; two at once
        // are not allowed.
        if (m_active) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = colors::color(ColorRole::Accent, palette());
            // Scales the colour's own alpha: an opaque accent ends at 0.18, a half-transparent one
            // at 0.09.
            fill.setAlphaF(fill.alphaF() * 0.18);
            // Half a pixel inwards on each side keeps the smoothed edge inside the widget. A
            // button 24 high leaves an area of 23 and a corner radius of 11.5, which makes the
            // ends fully round.
            const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath capsule;
            capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
            painter.fillPath(capsule, fill);
        }
        QToolButton::paintEvent(event);
    }

private:
    bool m_active = false;
};

QStringList appLocaleCodes(const AppRecord& app)
{
    QStringList codes;
    for (const Localization* loc : app.localizations())
        codes.append(loc->locale());
    // Sorted by code, so the menu's order does not hang on the order in which the app returns its
    // localizations.
    codes.sort();
    return codes;
}

} // namespace

// The app is kept by reference and read again whenever the locale button or menu is refreshed, so
// it must outlive the bar.
KeywordFilterBar::KeywordFilterBar(AppRecord& app, ScanHolder& scanHolder, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_rows(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_controls(new QWidget(this))
    , m_status(new QWidget(this))
{
    setObjectName(QStringLiteral("keywordFilterBar"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(kSpacing);

    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(kSpacing);
    m_search = new DebouncedSearchField(m_controls);
    connect(m_search, &DebouncedSearchField::published, this, &KeywordFilterBar::searchPublished);
    controls->addWidget(m_search, 1);

    m_favorites = new QToolButton(m_controls);
    m_favorites->setObjectName(QStringLiteral("favoritesOnlyToggle"));
    m_favorites->setCheckable(true);
    m_favorites->setAutoRaise(true);
    m_favorites->setToolTip(tr("Show only favorites"));
    m_favorites->setAccessibleName(tr("Show only favorites"));
    // clicked, unlike toggled, is not emitted by setChecked, so setState can update the toggle
    // without writing the preference back.
    connect(m_favorites, &QToolButton::clicked, this,
            [](bool on) { prefs().set(pref::KeywordsFavoritesOnly, on); });
    controls->addWidget(m_favorites);

    auto* locale = new LocaleMenuButton(m_controls);
    m_locale = locale;
    m_locale->setObjectName(QStringLiteral("localeFilterButton"));
    m_locale->setPopupMode(QToolButton::InstantPopup);
    m_locale->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_locale->setAutoRaise(true);
    // setMenu does not take ownership; the button as the menu's parent is what frees it. The same
    // holds for the sort menu below.
    m_locale->setMenu(new QMenu(m_locale));
    m_locale->menu()->setObjectName(QStringLiteral("localeFilterMenu"));
    // Built when opened, so it lists the localizations the app has at that moment.
    connect(m_locale->menu(), &QMenu::aboutToShow, this, &KeywordFilterBar::fillLocaleMenu);
    controls->addWidget(m_locale);

    // A push button draws its menu arrow beside the title, not over it.
    m_sort = new QPushButton(m_controls);
    m_sort->setObjectName(QStringLiteral("sortPicker"));
    m_sort->setToolTip(tr("Rank: best position first · Popularity / Difficulty: raw scores · Opportunity = "
                          "Popularity ÷ Difficulty (higher = easier wins) · Favorites: starred only · Target: by "
                          "storefront country"));
    m_sort->setMenu(new QMenu(m_sort));
    m_sort->menu()->setObjectName(QStringLiteral("sortMenu"));
    auto* sortGroup = new QHBoxLayout;
    sortGroup->setSpacing(6);
    sortGroup->addWidget(m_sort);
    controls->addLayout(sortGroup);
    m_sortHint = new ElidedLabel(QString(), m_controls);
    m_sortHint->setObjectName(QStringLiteral("sortHint"));
    m_sortHint->setFont(textstyle::font(TextStyle::Caption));
    tint::text(m_sortHint, ColorRole::Secondary);
    sortGroup->addWidget(m_sortHint);
    // Filled once, as the modes are fixed, and before the first refreshSort, which looks for the
    // action to check.
    fillSortMenu();

    auto* status = new QHBoxLayout(m_status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(kSpacing);
    m_reset = new QPushButton(symbols::icon(QStringLiteral("xmark.circle"), ColorRole::Secondary), tr("Reset filters"),
                              m_status);
    m_reset->setObjectName(QStringLiteral("filterBarResetButton"));
    m_reset->setFlat(true);
    m_reset->setFont(textstyle::font(TextStyle::Caption));
    m_reset->setToolTip(tr("Clear search, locale filter, favorites toggle, and tag filter"));
    m_reset->setAccessibleName(tr("Reset all filters"));
    m_reset->hide();
    connect(m_reset, &QPushButton::clicked, this, &KeywordFilterBar::resetRequested);
    status->addWidget(m_reset);
    m_count = new QLabel(m_status);
    m_count->setObjectName(QStringLiteral("keywordCountLabel"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(textstyle::font(TextStyle::Caption));
    tint::text(m_count, ColorRole::Secondary);
    m_count->setToolTip(tr("Number of keywords visible after applying the current filters"));
    status->addWidget(m_count);
    // Takes up the spare width, which keeps the reset button and count at the left and the scan
    // status at the right.
    status->addStretch(1);
    m_scanStatus = new ScanStatusIndicator(scanHolder, m_status);
    connect(m_scanStatus, &ScanStatusIndicator::retryRequested, this, &KeywordFilterBar::retryRequested);
    connect(m_scanStatus, &ScanStatusIndicator::contentChanged, this, &KeywordFilterBar::relayout);
    status->addWidget(m_scanStatus);

    m_rows->addWidget(m_controls);
    // The stretch gives width left over on a single row to the status group, while the controls
    // stay near the size they ask for.
    m_rows->addWidget(m_status, 1);

    // Keeps the button's enabled state and text current when localizations change without a new
    // setState; the menu needs no such watch.
    auto* localeWatch = new RecordWatch(app, RecordType::Localization, fieldsOf<Localization>({"locale"}), this);
    connect(localeWatch, &RecordWatch::changed, this, &KeywordFilterBar::refreshLocaleButton);
    // A pick in the sort menu only writes the preference; the button, check mark and hint change
    // through this connection, just as they do when the mode is set elsewhere.
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::KeywordsSortMode)
            refreshSort();
    });
    refreshLocaleButton();
    refreshSort();
}

QString KeywordFilterBar::countText(qsizetype shown, qsizetype total)
{
    // Compares counts, not filters: a filter that hides none of 12 keywords still reads "12
    // keywords", even while the reset button shows.
    if (shown == total)
        return text::countedNoun(shown, tr("keyword"));
    return tr("%1 of %2 · filtered").arg(shown).arg(total);
}

void KeywordFilterBar::setState(const keywords::KeywordFilter& filter, qsizetype shown, qsizetype total)
{
    m_search->setPublishedText(filter.search);
    m_favorites->setChecked(filter.favoritesOnly);
    m_favorites->setIcon(symbols::icon(filter.favoritesOnly ? QStringLiteral("heart.fill") : QStringLiteral("heart"),
                                       filter.favoritesOnly ? ColorRole::Pink : ColorRole::Secondary));
    // Must be stored before the call below, which reads it to choose the button's text and
    // colours.
    m_localeFilter = filter.localeFilter;
    refreshLocaleButton();
    m_reset->setVisible(keywords::isFiltering(filter));
    m_count->setText(countText(shown, total));
    // Comes last, because a hidden reset button takes no room and the count's text changes the
    // width the status group asks for.
    relayout();
}

void KeywordFilterBar::resetSearch()
{
    m_search->reset();
}

void KeywordFilterBar::refreshLocaleButton()
{
    // The cast holds because the constructor puts nothing but a LocaleMenuButton in m_locale; the
    // header can name only the base class, as the derived one is local to this file.
    auto* button = static_cast<LocaleMenuButton*>(m_locale);
    button->setEnabled(!m_app.localizations().isEmpty());
    if (m_localeFilter) {
        const QString code = *m_localeFilter;
        const QString name = localenames::englishName(code);
        button->setIcon(symbols::icon(QStringLiteral("globe.badge.chevron.backward"), ColorRole::Accent));
        button->setText(tr("%1  %2").arg(localeflag::flagEmoji(code), code));
        QFont font = textstyle::font(TextStyle::Caption);
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
        button->setToolTip(tr("Filtered to %1. Click to change or clear.").arg(name));
        button->setAccessibleName(tr("Locale filter — %1").arg(name));
    } else {
        button->setIcon(symbols::icon(QStringLiteral("globe"), ColorRole::Primary));
        button->setText(tr("All"));
        button->setFont(textstyle::font(TextStyle::Caption));
        button->setToolTip(tr("Filter by localization (maps to the keyword's storefront country)"));
        button->setAccessibleName(tr("Locale filter — all localizations"));
    }
    button->setActive(m_localeFilter.has_value());
}

void KeywordFilterBar::fillLocaleMenu()
{
    QMenu* menu = m_locale->menu();
    // Deletes the actions made at the previous opening, so entries do not pile up.
    menu->clear();
    const QIcon check = symbols::icon(QStringLiteral("checkmark"));
    QAction* all = menu->addAction(tr("All localizations"), this, [this] { emit localeFilterChosen(std::nullopt); });
    if (!m_localeFilter)
        all->setIcon(check);
    menu->addSeparator();
    for (const QString& code : appLocaleCodes(m_app)) {
        // With no filter set the comparison is false for each code, so the check mark stays on
        // "All localizations" alone.
        const bool chosen = m_localeFilter == code;
        QAction* entry = menu->addAction(tr("%1  %2").arg(localeflag::flagEmoji(code), code), this, [this, code, chosen] {
            // The checked entry is a way out of the filter, not a second way into it.
            emit localeFilterChosen(chosen ? std::nullopt : std::optional<QString>(code));
        });
        if (chosen)
            entry->setIcon(check);
    }
}

void KeywordFilterBar::fillSortMenu()
{
    auto* group = new QActionGroup(m_sort);
    group->setExclusive(true);
    for (const keywords::SortMode mode : keywords::sortmode::allCases()) {
        // This one text is the menu title, the stored preference and the key refreshSort matches
        // on, so changing it also affects preferences already saved.
        const QString raw = keywords::sortmode::rawValue(mode);
        QAction* action = m_sort->menu()->addAction(raw);
        action->setCheckable(true);
        action->setData(raw);
        group->addAction(action);
        // triggered fires on a user's pick and not on setChecked, so refreshSort can move the
        // check mark without writing the preference again.
        connect(action, &QAction::triggered, this, [raw] { prefs().set(pref::KeywordsSortMode, raw); });
    }
}

void KeywordFilterBar::refreshSort()
{
    // A stored text that names no mode reads as Rank, and stays stored until a mode is picked.
    const keywords::SortMode mode = keywords::sortmode::fromStored(prefs().get(pref::KeywordsSortMode));
    const QString raw = keywords::sortmode::rawValue(mode);
    m_sort->setText(tr("Sort: %1").arg(raw));
    for (QAction* action : m_sort->menu()->actions())
        action->setChecked(action->data().toString() == raw);
    // Trimmed so that a hint of nothing but spaces counts as empty and its label is hidden.
    const QString hint = keywords::sortmode::hint(mode).trimmed();
    m_sortHint->setText(hint);
    m_sortHint->setToolTip(hint);
    m_sortHint->setAccessibleName(hint.isEmpty() ? QString() : tr("Sort explanation: %1").arg(hint));
    m_sortHint->setVisible(!hint.isEmpty());
    relayout();
}

void KeywordFilterBar::resizeEvent(QResizeEvent* event)
{
    // The width read in relayout is already the new one here, as Qt sends the event after changing
    // the geometry.
    QWidget::resizeEvent(event);
    relayout();
}

void KeywordFilterBar::relayout()
{
    // What each group asks for does not depend on the arrangement, so the choice cannot flip back and forth.
    const int oneRow = m_controls->sizeHint().width() + kSpacing + m_status->sizeHint().width();
    // With controls asking for 500 and status for 250, the sum is 758 and fits a width of 800; a
    // status of 300 makes it 808 and moves to a second row. An exact fit stays on one row.
    const bool twoRows = oneRow > width();
    // Most resizes change nothing here; leaving early avoids a needless new layout pass while one
    // may be under way.
    if (twoRows == m_twoRows)
        return;
    m_twoRows = twoRows;
    m_rows->setDirection(twoRows ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The second row changes the height the bar asks for, and the parent's layout has to be told
    // to ask again.
    updateGeometry();
}
