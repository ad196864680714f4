#include "app/sidebar/views/SidebarView.h"

#include "app/sidebar/SidebarFilter.h"
#include "app/sidebar/views/AppRow.h"
#include "app/sidebar/views/AppRowContextMenu.h"
#include "app/sidebar/views/SidebarEmptyState.h"
#include "clients/secrets/KeychainStore.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "platform/prefs/PrefKeys.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* plainSymbolButton(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(symbols::icon(symbol, ColorRole::Secondary));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(help);
    return button;
}

AppRecord* appOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<AppRecord*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

SidebarView::SidebarView(AppNavigationModel& nav, QWidget* parent)
    : QWidget(parent)
    , m_nav(nav)
    , m_filterBar(buildFilterBar())
    , m_statusLayout(new QVBoxLayout)
    , m_list(new QListWidget(this))
    , m_paletteHint(buildPaletteHint())
    , m_footer(new SidebarFooter(this))
{
    setObjectName(QStringLiteral("sidebarView"));
    readCredentials();

    auto* header = new QLabel(tr("Apps"), this);
    header->setObjectName(QStringLiteral("appsSectionHeader"));
    QFont headerFont = textstyle::font(TextStyle::Caption);
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    tint::text(header, ColorRole::Secondary);
    header->setContentsMargins(10, 8, 10, 2);
    m_statusLayout->setContentsMargins(10, 0, 10, 0);

    m_list->setObjectName(QStringLiteral("appList"));
    m_list->setAccessibleName(tr("Apps"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A sidebar list sits on the window's own background, like the header and the footer around it.
    QPalette listPalette = m_list->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Window));
    // A soft selection keeps the row's coloured badge and pills readable.
    QColor selection = colors::color(ColorRole::Accent, listPalette);
    selection.setAlphaF(0.22);
    listPalette.setColor(QPalette::Highlight, selection);
    listPalette.setColor(QPalette::HighlightedText, listPalette.color(QPalette::Text));
    m_list->setPalette(listPalette);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SidebarView::rowSelected);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &SidebarView::openRowMenu);
    m_list->viewport()->installEventFilter(this);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_filterBar);
    layout->addWidget(header);
    layout->addLayout(m_statusLayout);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_paletteHint);
    layout->addWidget(divider);
    layout->addWidget(m_footer);

    connect(m_footer, &SidebarFooter::refreshRequested, this, &SidebarView::refreshRequested);
    connect(m_footer, &SidebarFooter::settingsRequested, this, &SidebarView::settingsRequested);
    connect(m_footer, &SidebarFooter::addPlayAppRequested, this, &SidebarView::addPlayAppRequested);
    connect(&m_nav, &AppNavigationModel::selectedAppIdChanged, this, &SidebarView::showSelection);
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::SidebarPaletteHintDismissed)
            render();
    });

    Notifications& center = Notifications::center();
    center.observe(notify::openCommandPalette, this,
                   [](const QVariant&) { prefs().set(pref::SidebarPaletteHintDismissed, true); });
    center.observe(notify::credentialsDidUpdate, this, [this](const QVariant&) {
        readCredentials();
        render();
    });
    center.observe(notify::focusSidebarFilter, this, [this](const QVariant&) {
        // After the menu that asked has closed, so the focus is not taken back.
        QTimer::singleShot(0, this, [this] {
            if (m_filterBar->isVisible())
                m_filterField->setFocus(Qt::ShortcutFocusReason);
        });
    });
    render();
}

QWidget* SidebarView::buildFilterBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("filterBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    QColor background = palette.color(QPalette::Button);
    background.setAlphaF(0.6);
    palette.setColor(QPalette::Window, background);
    bar->setPalette(palette);

    auto* magnifier = new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Caption, bar);
    m_filterField = new QLineEdit(bar);
    m_filterField->setObjectName(QStringLiteral("filterField"));
    m_filterField->setPlaceholderText(tr("Filter apps"));
    m_filterField->setAccessibleName(tr("Filter apps in the sidebar"));
    m_filterField->setToolTip(tr("Filter apps in the sidebar"));
    m_filterField->setFrame(false);
    m_filterField->setFont(textstyle::font(TextStyle::Caption));
    m_clearButton = plainSymbolButton(QStringLiteral("xmark.circle.fill"), tr("Clear filter"), bar);
    m_clearButton->setObjectName(QStringLiteral("clearFilterButton"));
    m_clearButton->setAccessibleName(tr("Clear filter"));
    connect(m_clearButton, &QToolButton::clicked, m_filterField, &QLineEdit::clear);
    connect(m_filterField, &QLineEdit::textChanged, this, [this] { render(); });

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(magnifier);
    row->addWidget(m_filterField, 1);
    row->addWidget(m_clearButton);
    return bar;
}

QWidget* SidebarView::buildPaletteHint()
{
    auto* hint = new QWidget(this);
    hint->setObjectName(QStringLiteral("paletteHint"));
    hint->setAutoFillBackground(true);
    QPalette palette = hint->palette();
    QColor shade = colors::color(ColorRole::Secondary, palette);
    shade.setAlphaF(0.06);
    palette.setColor(QPalette::Window, shade);
    hint->setPalette(palette);

    auto* open = new QPushButton(symbols::icon(QStringLiteral("command"), ColorRole::Secondary),
                                 tr("%1 to jump anywhere").arg(shortcuts::label(shortcuts::commandPalette())), hint);
    open->setObjectName(QStringLiteral("paletteHintButton"));
    open->setFlat(true);
    open->setFont(textstyle::font(TextStyle::Caption2));
    open->setIconSize(QSize(12, 12));
    open->setStyleSheet(QStringLiteral("text-align: left; border: none; padding: 0;"));
    tint::text(open, ColorRole::Secondary);
    open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    open->setToolTip(
        tr("Open the command palette — search apps, locales, keywords, and run actions from the keyboard."));
    open->setAccessibleName(tr("Open command palette. Keyboard shortcut %1.")
                                .arg(shortcuts::label(shortcuts::commandPalette())));
    connect(open, &QPushButton::clicked, this, [] { Notifications::center().post(notify::openCommandPalette); });

    auto* dismiss = plainSymbolButton(QStringLiteral("xmark.circle.fill"), tr("Hide this tip"), hint);
    dismiss->setObjectName(QStringLiteral("dismissPaletteHintButton"));
    dismiss->setAccessibleName(tr("Dismiss command palette tip"));
    connect(dismiss, &QToolButton::clicked, this, [] { prefs().set(pref::SidebarPaletteHintDismissed, true); });

    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    row->addWidget(open, 1);
    row->addWidget(dismiss);
    return hint;
}

bool SidebarView::eventFilter(QObject* watched, QEvent* event)
{
    // A secondary click opens the row's menu without choosing the row: the menu's items say which app they
    // act on, and the open workspace stays as it is.
    if (watched == m_list->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QWidget::eventFilter(watched, event);
}

void SidebarView::setApps(const QList<AppRecord*>& apps)
{
    m_apps = apps;
    render();
}

void SidebarView::setSyncState(const SyncStatus& status, const std::optional<QDateTime>& lastSyncedAt)
{
    m_footerInputs.status = status;
    m_footerInputs.lastSyncedAt = lastSyncedAt;
    renderFooter();
}

QString SidebarView::filterQuery() const
{
    return m_filterField->text();
}

void SidebarView::readCredentials()
{
    m_hasASCCreds = KeychainStore::shared().contains(KeychainStore::Key::ascPrivateKey);
    m_hasPlayCreds = KeychainStore::shared().contains(KeychainStore::Key::playServiceAccountJSON);
}

void SidebarView::render()
{
    m_filterBar->setVisible(sidebarfilter::showsFilterBar(m_apps.size()));
    m_clearButton->setVisible(!m_filterField->text().isEmpty());
    m_paletteHint->setVisible(!prefs().get(pref::SidebarPaletteHintDismissed) && !m_apps.isEmpty());
    renderList();
    renderStatusBlock();
    renderFooter();
}

void SidebarView::renderList()
{
    m_listed = sidebarfilter::filteredApps(m_apps, m_filterField->text());
    m_showingSelection = true;
    m_list->clear();
    for (AppRecord* app : std::as_const(m_listed)) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(app)));
        item->setData(Qt::AccessibleTextRole, app->name());
        auto* row = new AppRow(*app, m_list);
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    m_showingSelection = false;
    showSelection();
}

void SidebarView::renderStatusBlock()
{
    if (m_statusBlock) {
        m_statusBlock->hide();
        m_statusBlock->setParent(nullptr);
        m_statusBlock->deleteLater();
        m_statusBlock = nullptr;
    }
    if (m_apps.isEmpty()) {
        auto* empty = new SidebarEmptyState(m_hasASCCreds, m_hasPlayCreds, this);
        connect(empty, &SidebarEmptyState::refreshRequested, this, &SidebarView::refreshRequested);
        connect(empty, &SidebarEmptyState::addPlayAppRequested, this, &SidebarView::addPlayAppRequested);
        connect(empty, &SidebarEmptyState::credentialSettingsRequested, this, &SidebarView::openCredentialsSettings);
        m_statusBlock = empty;
    } else if (m_listed.isEmpty()) {
        m_statusBlock = buildNoMatch();
    }
    if (m_statusBlock)
        m_statusLayout->addWidget(m_statusBlock);
}

QWidget* SidebarView::buildNoMatch()
{
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("noMatchBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    auto* text = new QLabel(sidebarfilter::noMatchText(m_filterField->text()), block);
    text->setObjectName(QStringLiteral("noMatchLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(textstyle::font(TextStyle::Caption));
    tint::text(text, ColorRole::Secondary);
    column->addWidget(text);
    auto* clear = new QPushButton(tr("Clear filter"), block);
    clear->setObjectName(QStringLiteral("noMatchClearButton"));
    clear->setFlat(true);
    clear->setFont(textstyle::font(TextStyle::Caption));
    clear->setToolTip(tr("Clear filter"));
    tint::text(clear, ColorRole::Accent);
    connect(clear, &QPushButton::clicked, m_filterField, &QLineEdit::clear);
    column->addWidget(clear, 0, Qt::AlignLeft);
    return block;
}

void SidebarView::renderFooter()
{
    m_footerInputs.hasASCCreds = m_hasASCCreds;
    m_footerInputs.hasPlayCreds = m_hasPlayCreds;
    m_footer->render(m_footerInputs);
}

void SidebarView::showSelection()
{
    if (m_showingSelection)
        return;
    m_showingSelection = true;
    const std::optional<AppId> selected = m_nav.selectedAppId();
    m_list->clearSelection();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (selected && appOf(item) == *selected) {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
            break;
        }
    }
    m_showingSelection = false;
}

void SidebarView::rowSelected()
{
    if (m_showingSelection)
        return;
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (!chosen.isEmpty())
        m_nav.setSelectedAppId(appOf(chosen.first()));
}

void SidebarView::openRowMenu(const QPoint& position)
{
    AppRecord* app = appOf(m_list->itemAt(position));
    if (!app || app->isDeleted())
        return;
    auto* menu = new AppRowContextMenu(*app, m_nav, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &AppRowContextMenu::refreshRequested, this, &SidebarView::refreshRequested);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void SidebarView::openCredentialsSettings()
{
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("credentials"));
    emit settingsRequested();
}
