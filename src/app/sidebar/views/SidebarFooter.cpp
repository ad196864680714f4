/*
 * Builds the controls at the foot of the sidebar from one stored set of inputs. New inputs arrive
 * through render and a flipped preference through the constructor's handler; both normally end in
 * rebuild, which drops the old content widget and makes a new one. The helpers that make the
 * controls use m_content as parent, so it has to point at the new widget before they run. Two
 * cheaper paths change the content in place: the progress of a running pull and the wording of the
 * last-sync line.
 */
#include "app/sidebar/views/SidebarFooter.h"

#include "app/sidebar/FooterText.h"
#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "platform/prefs/PrefKeys.h"
#include "ui/content/MinuteTick.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Compact changes font, icon size and size policy together: a 12 px icon on a button no larger
// than its content, against a 16 px icon on a button that stretches over the column's width.
QPushButton* borderedButton(const QString& title, const QString& symbol, bool compact, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setIcon(symbols::icon(symbol, ColorRole::Accent));
    button->setFont(textstyle::font(compact ? TextStyle::Caption : TextStyle::Callout));
    button->setIconSize(compact ? QSize(12, 12) : QSize(16, 16));
    if (compact) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(28);
    }
    return button;
}

QLabel* captionLabel(const QString& text, TextStyle style, ColorRole role, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Set explicitly because a QLabel otherwise guesses the format and would render text that
    // looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(textstyle::font(style));
    tint::text(label, role);
    return label;
}

// Registering a package needs the stored service account; without one the button and the menu item say where
// to add it.
template <typename Control>
void enableAddPlayApp(Control* control, bool hasPlayCreds)
{
    control->setEnabled(hasPlayCreds);
    control->setToolTip(hasPlayCreds
                            ? SidebarFooter::tr("Register a Google Play package using the saved service account")
                            : SidebarFooter::tr("Add a Google Play service account in Settings → Credentials to "
                                                "enable this."));
}

} // namespace

// The layout has to exist before the first rebuild, which adds the content to it. That first build
// runs on default inputs, and its rebuilt signal has no listener yet.
SidebarFooter::SidebarFooter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarFooter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    // The toggle button only writes the preference; this handler turns the write into a new
    // layout, so a change made elsewhere has the same effect.
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::SidebarFooterExpanded)
            rebuild();
    });
    MinuteTick::follow(this, [this] { rewordLastSync(); });
    rebuild();
}

// Going from 3 to 4 of 20 done with the rest equal moves the bar in place; a new status kind, sync
// time or credential flag leads to a rebuild. A field added to Inputs has to join this comparison
// if the footer shows it, or its change during a pull would go unseen.
void SidebarFooter::render(const Inputs& inputs)
{
    // While a pull runs only its count moves, once per app: the bar and the count follow in place.
    const bool onlyProgress = inputs.status.kind == SyncStatus::Kind::running
        && m_inputs.status.kind == SyncStatus::Kind::running && inputs.lastSyncedAt == m_inputs.lastSyncedAt
        && inputs.hasASCCreds == m_inputs.hasASCCreds && inputs.hasPlayCreds == m_inputs.hasPlayCreds;
    // Stored after the comparison but before showProgress, because setProgress reads the counts
    // from m_inputs.
    m_inputs = inputs;
    if (onlyProgress && showProgress())
        return;
    rebuild();
}

// Returns false when there is no bar or count to update, and render then falls back to a full
// rebuild.
bool SidebarFooter::showProgress()
{
    if (!m_progressBar || !m_progressCount)
        return false;
    setProgress(m_progressBar, m_progressCount);
    return true;
}

void SidebarFooter::setProgress(QProgressBar* bar, QLabel* count) const
{
    const SyncStatus& status = m_inputs.status;
    // A QProgressBar with the range 0 to 0 shows a busy animation, so a total of 0 becomes the
    // range 0 to 1. The value is held inside the range: 7 done of 5 gives 5, while the count's
    // text receives both numbers as they are.
    bar->setRange(0, std::max(status.total, 1));
    bar->setValue(std::clamp(status.done, 0, std::max(status.total, 1)));
    count->setText(footertext::progressCount(status.done, status.total));
}

void SidebarFooter::rebuild()
{
    if (m_content) {
        // Out of the tree at once, so nothing finds the old controls; deleted later because one of them may be
        // the button whose click led here.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // The old widgets live on until the event loop deletes them, so the QPointers do not clear by
    // themselves here. Left set, they could make showProgress or rewordLastSync work on detached
    // controls.
    m_progressBar = nullptr;
    m_progressCount = nullptr;
    m_lastSyncLine = nullptr;
    m_content = prefs().get(pref::SidebarFooterExpanded) ? buildExpanded() : buildCollapsed();
    layout()->addWidget(m_content);
    emit rebuilt();
}

QWidget* SidebarFooter::buildExpanded()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("expandedFooter"));
    // Has to precede the helper calls below, which parent their widgets to m_content; it would
    // otherwise still name the content that rebuild has just detached, or nothing on the first
    // build.
    m_content = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    addSyncStatus(statusRow, false);
    statusRow->addWidget(makeToggle());
    column->addLayout(statusRow);

    if (!m_inputs.status.isRunning()) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(4, 0, 0, 0);
        addLastSyncLine(line);
        column->addLayout(line);
    }

    auto* divider = horizontalDivider(content);
    column->addSpacing(2);
    column->addWidget(divider);
    column->addSpacing(2);

    auto* add = borderedButton(tr("Add Google Play app"), QStringLiteral("plus"), false, content);
    add->setObjectName(QStringLiteral("addPlayAppButton"));
    enableAddPlayApp(add, m_inputs.hasPlayCreds);
    add->setAccessibleName(tr("Add Google Play app"));
    connect(add, &QPushButton::clicked, this, &SidebarFooter::addPlayAppRequested);
    column->addWidget(add);
    column->addWidget(makeHelpButton(false));
    column->addWidget(makeSettingsButton(false));
    return content;
}

QWidget* SidebarFooter::buildCollapsed()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("collapsedFooter"));
    m_content = content;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    addSyncStatus(row, true);
    if (!m_inputs.status.isRunning())
        addLastSyncLine(row);
    row->addStretch(0);  // the last-sync line, when there is one, takes the room first
    row->addWidget(makeAddAppMenu());
    row->addWidget(makeHelpButton(true));
    row->addWidget(makeSettingsButton(true));
    row->addWidget(makeToggle());
    return content;
}

// Fills the status part of either layout. The states with a bar or a spinner add no refresh
// button. In the expanded row one widget gets the stretch factor 1, while most compact ones get 0
// and leave the room to the last-sync line.
void SidebarFooter::addSyncStatus(QBoxLayout* row, bool compact)
{
    const SyncStatus& status = m_inputs.status;
    switch (status.kind) {
    case SyncStatus::Kind::running: {
        auto* bar = new QProgressBar(m_content);
        bar->setObjectName(QStringLiteral("syncProgressBar"));
        bar->setTextVisible(false);
        bar->setMaximumWidth(120);
        bar->setMaximumHeight(8);
        row->addWidget(bar, 1);
        auto* count = captionLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_content);
        count->setObjectName(QStringLiteral("syncCountLabel"));
        row->addWidget(count);
        setProgress(bar, count);
        m_progressBar = bar;
        m_progressCount = count;
        break;
    }
    case SyncStatus::Kind::listingApps: {
        auto* spinner = new BusySpinner(m_content);
        spinner->setObjectName(QStringLiteral("syncSpinner"));
        spinner->setFixedSize(14, 14);
        row->addWidget(spinner);
        auto* text = captionLabel(tr("Pulling apps…"), TextStyle::Caption, ColorRole::Secondary, m_content);
        text->setObjectName(QStringLiteral("pullingAppsLabel"));
        row->addWidget(text, compact ? 0 : 1);
        break;
    }
    case SyncStatus::Kind::error: {
        row->addWidget(makeRefreshButton(tr("Retry"), tr("Retry the failed sync"), QStringLiteral("retryButton"),
                                         compact, false),
                       compact ? 0 : 1);
        auto* warning = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Red,
                                        TextStyle::Callout, m_content);
        warning->setObjectName(QStringLiteral("syncErrorSymbol"));
        // Qt renders a tooltip that looks like HTML as rich text, so the error message goes
        // through plainToolTip; the accessible name takes it as it is.
        warning->setToolTip(plainToolTip(status.message));
        warning->setAccessibleName(status.message);
        row->addWidget(warning);
        break;
    }
    case SyncStatus::Kind::idle:
    case SyncStatus::Kind::done:
        row->addWidget(makeRefreshButton(tr("Refresh"),
                                         footertext::refreshHelpText(m_inputs.hasASCCreds, m_inputs.hasPlayCreds),
                                         QStringLiteral("refreshButton"), compact, !compact),
                       compact ? 0 : 1);
        break;
    }
}

// When nothing is added, m_lastSyncLine stays null, as rebuild left it, and rewordLastSync does
// nothing. With App Store Connect credentials but no pull yet the line appears as "Never synced";
// a recorded time shows it even without credentials.
void SidebarFooter::addLastSyncLine(QBoxLayout* row)
{
    // Someone with only a Google Play key has no App Store Connect pull to speak of.
    if (!m_inputs.lastSyncedAt && !m_inputs.hasASCCreds)
        return;
    m_lastSyncLine = makeLastSyncLine();
    row->addWidget(m_lastSyncLine, 1);
}

// Runs on the minute tick. The guard on lastSyncedAt skips the "Never synced" line, whose text
// does not depend on the time.
void SidebarFooter::rewordLastSync()
{
    if (!m_lastSyncLine || !m_inputs.lastSyncedAt || !m_content)
        return;
    // Only the line is made again: a rebuild would take the buttons (and an open menu) from under the pointer.
    QWidget* fresh = makeLastSyncLine();
    // replaceWidget searches nested layouts too, which the expanded footer needs because its line
    // sits in a layout inside the column. It hands back the old layout item, which the caller
    // owns: delete frees that item and not the widget.
    delete m_content->layout()->replaceWidget(m_lastSyncLine, fresh);
    m_lastSyncLine->hide();
    m_lastSyncLine->setParent(nullptr);
    m_lastSyncLine->deleteLater();
    m_lastSyncLine = fresh;
}

QWidget* SidebarFooter::makeLastSyncLine()
{
    auto* line = new QWidget(m_content);
    line->setObjectName(QStringLiteral("lastSyncLine"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    if (!m_inputs.lastSyncedAt) {
        layout->addWidget(new SymbolLabel(QStringLiteral("clock"), ColorRole::Secondary, TextStyle::Caption2, line));
        auto* text = new ElidedLabel(tr("Never synced"), line);
        text->setFont(textstyle::font(TextStyle::Caption2));
        tint::text(text, ColorRole::Secondary);
        text->setObjectName(QStringLiteral("lastSyncLabel"));
        layout->addWidget(text, 1);
        line->setToolTip(tr("No App Store Connect pull recorded yet. Click Refresh to fetch your apps."));
        line->setAccessibleName(tr("Never synced. Click Refresh to fetch your apps."));
    } else {
        // One reading of the clock serves the stale check, the text and the accessible name, so
        // they cannot disagree around a minute boundary.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime& when = *m_inputs.lastSyncedAt;
        const bool stale = footertext::isStale(when, now);
        if (stale) {
            auto* clock = new SymbolLabel(QStringLiteral("clock.badge.exclamationmark"), ColorRole::Orange,
                                          TextStyle::Caption2, line);
            clock->setObjectName(QStringLiteral("staleSymbol"));
            layout->addWidget(clock);
        }
        auto* text = new ElidedLabel(footertext::lastSyncText(when, now), line);
        text->setFont(textstyle::font(TextStyle::Caption2));
        tint::text(text, stale ? ColorRole::Orange : ColorRole::Secondary);
        text->setObjectName(QStringLiteral("lastSyncLabel"));
        layout->addWidget(text, 1);
        line->setToolTip(footertext::lastSyncToolTip(when, stale));
        line->setAccessibleName(footertext::lastSyncAccessibleName(when, now, stale));
    }
    // The line gives way first when the collapsed footer is short of width.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return line;
}

QWidget* SidebarFooter::makeToggle()
{
    const bool expanded = prefs().get(pref::SidebarFooterExpanded);
    auto* toggle = new QToolButton(m_content);
    toggle->setObjectName(QStringLiteral("footerToggleButton"));
    toggle->setAutoRaise(true);
    toggle->setFixedSize(18, 18);
    toggle->setIcon(symbols::icon(expanded ? QStringLiteral("chevron.compact.down") : QStringLiteral("chevron.compact.up"),
                                  ColorRole::Secondary));
    toggle->setToolTip(expanded ? tr("Collapse footer — show only icons for Refresh, Add, Help, and Settings")
                                : tr("Expand footer — show full labels for Refresh, Add, Help, and Settings"));
    toggle->setAccessibleName(expanded ? tr("Collapse footer") : tr("Expand footer"));
    // A click flips the stored value and nothing else. The write comes back through Prefs::changed
    // to the constructor's handler, whose rebuild replaces this button along with the rest of the
    // content.
    connect(toggle, &QToolButton::clicked, this,
            [] { prefs().set(pref::SidebarFooterExpanded, !prefs().get(pref::SidebarFooterExpanded)); });
    return toggle;
}

// Makes both Refresh and Retry, which emit the same signal and differ in wording, object name and
// emphasis.
QWidget* SidebarFooter::makeRefreshButton(const QString& title, const QString& toolTip, const QString& objectName,
                                          bool compact, bool prominent)
{
    auto* button = borderedButton(title, QStringLiteral("arrow.clockwise"), compact, m_content);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    if (prominent) {
        QFont font = button->font();
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
        tint::text(button, ColorRole::Accent);
    }
    connect(button, &QPushButton::clicked, this, &SidebarFooter::refreshRequested);
    return button;
}

QWidget* SidebarFooter::makeHelpButton(bool compact)
{
    auto* button = borderedButton(tr("Help"), QStringLiteral("questionmark.circle"), compact, m_content);
    button->setObjectName(QStringLiteral("helpButton"));
    button->setToolTip(tr("Getting Started — what each workspace does, plus power features"));
    button->setAccessibleName(tr("Getting Started"));
    // Posted to the notification centre, unlike refresh, add and settings, so the sidebar has no
    // help signal to pass on.
    connect(button, &QPushButton::clicked, this, [] { Notifications::center().post(notify::openGettingStarted); });
    return button;
}

QWidget* SidebarFooter::makeSettingsButton(bool compact)
{
    // The compact form is an icon without text, so the tooltip and the accessible name have to say
    // what the button does.
    auto* button = borderedButton(compact ? QString() : tr("Settings"), QStringLiteral("gearshape"), compact, m_content);
    button->setObjectName(QStringLiteral("settingsButton"));
    button->setToolTip(tr("Open Settings — credentials, AI, auto-scan, revenue (%1)")
                           .arg(shortcuts::label(shortcuts::settings())));
    button->setAccessibleName(tr("Open Settings"));
    connect(button, &QPushButton::clicked, this, &SidebarFooter::settingsRequested);
    return button;
}

// Each entry is enabled by its own credentials; the pull is also disabled while another one runs,
// whereas adding a Google Play app stays possible.
QWidget* SidebarFooter::makeAddAppMenu()
{
    const bool running = m_inputs.status.isRunning();
    auto* button = new QToolButton(m_content);
    button->setObjectName(QStringLiteral("addAppMenuButton"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setIcon(symbols::icon(QStringLiteral("plus"), ColorRole::Secondary));
    button->setToolTip(tr("Add an app — pull new apps from App Store Connect, or register a Google Play package"));
    button->setAccessibleName(tr("Add app"));
    // Parented to the button because QToolButton::setMenu does not take ownership; the menu goes
    // when the button goes.
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("addAppMenu"));
    // QMenu hides the tooltips of its actions by default, and here they say which credentials a
    // disabled entry lacks.
    menu->setToolTipsVisible(true);
    QAction* pull = menu->addAction(symbols::icon(QStringLiteral("arrow.down.app")),
                                    tr("Pull apps from App Store Connect"));
    pull->setObjectName(QStringLiteral("pullAppsAction"));
    pull->setEnabled(m_inputs.hasASCCreds && !running);
    pull->setToolTip(m_inputs.hasASCCreds
                         ? tr("Discover new apps + refresh versions and localizations from App Store Connect")
                         : tr("Add an App Store Connect API key in Settings → Credentials to enable this."));
    // Pulling new apps is the ordinary refresh, so the entry emits the same signal as the Refresh
    // button.
    connect(pull, &QAction::triggered, this, &SidebarFooter::refreshRequested);
    QAction* add = menu->addAction(symbols::icon(QStringLiteral("plus.app")), tr("Add Google Play app…"));
    add->setObjectName(QStringLiteral("addPlayAppAction"));
    enableAddPlayApp(add, m_inputs.hasPlayCreds);
    connect(add, &QAction::triggered, this, &SidebarFooter::addPlayAppRequested);
    button->setMenu(menu);
    return button;
}
