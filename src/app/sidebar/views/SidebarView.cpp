/*
 * Keeps the app list, the filter, the status block, the palette hint and the footer in step with
 * the store, the preferences and the navigation model. The navigation model holds the chosen app:
 * a click goes out through rowSelected, and showSelection brings the choice back into the list.
 * Two guards, m_showingSelection and m_modelChanging, separate the user's choice from selection
 * changes made by the code or by the list itself. The app count and the credential flags are
 * cached, so countApps and readCredentials have to run before the render methods that read them.
 */
#include "app/sidebar/views/SidebarView.h"

#include "app/sidebar/AppListModel.h"
#include "app/sidebar/SidebarFilter.h"
#include "app/sidebar/views/AppRow.h"
#include "app/sidebar/views/AppRowContextMenu.h"
#include "app/sidebar/views/SidebarEmptyState.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "platform/prefs/PrefKeys.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/RowWidgetList.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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

} // namespace

// Members are initialised in the order of their declaration, not of this list. buildList hands
// m_model to the list, so m_model has to be declared before m_list; buildFilterBar fills
// m_filterField and m_clearButton as a side effect, so no later initialiser may reset them.
SidebarView::SidebarView(AppNavigationModel& nav, ModelContext& context, QWidget* parent)
    : QWidget(parent)
    , m_nav(nav)
    , m_context(context)
    , m_model(new AppListModel(context, this))
    , m_filterBar(buildFilterBar())
    , m_statusLayout(new QVBoxLayout)
    , m_list(buildList())
    , m_paletteHint(buildPaletteHint())
    , m_footer(new SidebarFooter(this))
{
    setObjectName(QStringLiteral("sidebarView"));
    readCredentials();
    countApps();

    auto* header = new QLabel(tr("Apps"), this);
    header->setObjectName(QStringLiteral("appsSectionHeader"));
    QFont headerFont = textstyle::font(TextStyle::Caption);
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    tint::text(header, ColorRole::Secondary);
    header->setContentsMargins(10, 8, 10, 2);
    m_statusLayout->setContentsMargins(10, 0, 10, 0);

    auto* divider = horizontalDivider(this);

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
    connect(m_footer, &SidebarFooter::rebuilt, this, &SidebarView::keepTabOrder);
    connect(&m_nav, &AppNavigationModel::selectedAppIdChanged, this, [this] { showSelection(true); });
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::SidebarPaletteHintDismissed)
            renderChrome();
    });
    // Only adding and deleting apps concerns the filter bar, the hint and the empty state; the rows look after
    // themselves.
    auto* apps = new RecordWatch(m_context, AppRecord::kType, FieldSet(), this);
    connect(apps, &RecordWatch::changed, this, [this] {
        countApps();
        renderChrome();
    });
    // A filter can change the number of rows without changing the number of apps, and the no-match
    // text depends on the rows.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &SidebarView::renderStatusBlock);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &SidebarView::renderStatusBlock);

    Notifications& center = Notifications::center();
    // Whoever opens the palette through this notification has no more need of the tip, so it is
    // dismissed in the preferences, just as by its own dismiss button.
    center.observe(notify::openCommandPalette, this,
                   [](const QVariant&) { prefs().set(pref::SidebarPaletteHintDismissed, true); });
    center.observe(notify::credentialsDidUpdate, this, [this](const QVariant&) {
        readCredentials();
        renderStatusBlock();
        renderFooter();
    });
    center.observe(notify::focusSidebarFilter, this, [this](const QVariant&) {
        // After the menu that asked has closed, so the focus is not taken back.
        QTimer::singleShot(0, this, [this] {
            if (m_filterBar->isVisible())
                m_filterField->setFocus(Qt::ShortcutFocusReason);
        });
    });
    renderChrome();
    renderFooter();
    showSelection(true);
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
    m_filterField->installEventFilter(this);
    // Typing, both clear buttons and Escape all end here, since each changes the field's text. The
    // model gets the query first because renderChrome goes on to renderStatusBlock, which reads
    // the model's row count.
    connect(m_filterField, &QLineEdit::textChanged, this, [this](const QString& query) {
        m_model->setQuery(query);
        renderChrome();
    });

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(magnifier);
    row->addWidget(m_filterField, 1);
    row->addWidget(m_clearButton);
    return bar;
}

RowWidgetList* SidebarView::buildList()
{
    auto* list = new RowWidgetList(
        [this](const QModelIndex& index, QWidget* parent) -> QWidget* {
            const AppRecord& app = *m_model->appAt(index.row());
            return new AppRow(app, m_model->counts(app), parent);
        },
        [this](QWidget* row, const QModelIndex& index) {
            const AppRecord& app = *m_model->appAt(index.row());
            // The cast holds because the callback above makes AppRow widgets and nothing else.
            static_cast<AppRow*>(row)->render(app, m_model->counts(app));
        },
        this);
    list->setObjectName(QStringLiteral("appList"));
    list->setAccessibleName(tr("Apps"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A sidebar list sits on the window's own background, like the header and the footer around it.
    QPalette listPalette = list->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Window));
    // A soft selection keeps the row's coloured badge and pills readable.
    QColor selection = colors::color(ColorRole::Accent, listPalette);
    selection.setAlphaF(0.22);
    listPalette.setColor(QPalette::Highlight, selection);
    listPalette.setColor(QPalette::HighlightedText, listPalette.color(QPalette::Text));
    list->setPalette(listPalette);
    followModelChanges();
    list->setModel(m_model);
    // setModel gives the list a new selection model, so this connection has to come after it; made
    // earlier, it would miss the user's choices.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SidebarView::rowSelected);
    connect(list, &QWidget::customContextMenuRequested, this, &SidebarView::openRowMenu);
    list->viewport()->installEventFilter(this);
    return list;
}

void SidebarView::followModelChanges()
{
    // A single-selection list selects a neighbour when the selected row leaves it (a filter that hides the open
    // app, a rename or a deletion). That is not the user's choice: while the model changes, the list's selection
    // is ignored, and afterwards it shows the navigation model's app again (none while that app is hidden).
    // Connected before the list sees the model, so the list's own handling of each change runs inside these.
    const auto begin = [this] { ++m_modelChanging; };
    // Filtering out the selected app runs like this: the counter goes from 0 to 1, the list picks
    // a neighbour, rowSelected ignores it, the counter returns to 0 and showSelection clears the
    // selection. It is a count and not a flag so that with nested changes the outermost end alone
    // restores the selection. There is no scrolling here, or the list would jump while the user
    // types.
    const auto end = [this] {
        if (--m_modelChanging == 0)
            showSelection(false);
    };
    // Each signal that begins a change needs its matching end below. An incomplete pair would keep
    // the counter above 0, and rowSelected would ignore clicks from then on.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, end);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, end);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, end);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, end);
    connect(m_model, &QAbstractItemModel::modelReset, this, end);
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

    // The keys as this desktop writes them, and no symbol before them: this keyboard has no command key.
    auto* open = new QPushButton(tr("%1 to jump anywhere").arg(shortcuts::label(shortcuts::commandPalette())), hint);
    open->setObjectName(QStringLiteral("paletteHintButton"));
    open->setFlat(true);
    open->setFont(textstyle::font(TextStyle::Caption2));
    open->setStyleSheet(QStringLiteral("text-align: left; border: none; padding: 0;"));
    tint::text(open, ColorRole::Secondary);
    open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    open->setToolTip(
        tr("Open the command palette — search apps, locales, keywords, and run actions from the keyboard."));
    open->setAccessibleName(tr("Open command palette. Keyboard shortcut %1.")
                                .arg(shortcuts::label(shortcuts::commandPalette())));
    // The constructor observes the same notification and marks the tip as dismissed, so using the
    // tip also hides it.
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

// Watches two objects, the list's viewport and the filter field. Swallowing the right button's
// press keeps the list from selecting; the context menu still opens, because Qt sends that request
// as an event of its own.
bool SidebarView::eventFilter(QObject* watched, QEvent* event)
{
    // A secondary click opens the row's menu without choosing the row: the menu's items say which app they
    // act on, and the open workspace stays as it is.
    if (watched == m_list->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    // Escape empties the filter, as it does in a search field, before any shortcut of the window sees it.
    if (watched == m_filterField && !m_filterField->text().isEmpty() &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // Qt first offers a key as ShortcutOverride: accepting it makes Qt deliver Escape to the
        // field as a normal KeyPress instead of firing a shortcut, and that KeyPress then clears
        // the text. With an empty field neither happens, and Escape keeps its meaning for the
        // window.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            else
                m_filterField->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Stores the sync half of the footer's inputs; renderFooter adds the credential flags, so the
// caller need not know them.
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

// Asks whether the keys exist, without reading the secrets. The result is cached, so a key stored
// or removed later shows after credentialsDidUpdate and not before.
void SidebarView::readCredentials()
{
    m_hasASCCreds = KeychainStore::shared().contains(KeychainStore::Key::ascPrivateKey);
    m_hasPlayCreds = KeychainStore::shared().contains(KeychainStore::Key::playServiceAccountJSON);
}

// Counts the records in the store and not the rows of the model, so a filter that hides all apps
// leaves the count above 0. That difference lets renderStatusBlock tell an empty store from a
// filter without a match.
void SidebarView::countApps()
{
    m_appCount = m_context.fetch<AppRecord>().size();
}

void SidebarView::renderChrome()
{
    m_filterBar->setVisible(sidebarfilter::showsFilterBar(m_appCount));
    m_clearButton->setVisible(!m_filterField->text().isEmpty());
    m_paletteHint->setVisible(!prefs().get(pref::SidebarPaletteHintDismissed) && m_appCount > 0);
    renderStatusBlock();
}

// The key sums up what the block should show, and an unchanged key ends the call, so the block is
// not remade under the pointer. With an App Store Connect key and no Google Play key, an empty
// store gives "empty:10"; the filter "abc" without a match gives "noMatch:abc"; with rows to show
// the key is empty and an existing block is removed.
void SidebarView::renderStatusBlock()
{
    QString key;
    if (m_appCount == 0)
        key = QStringLiteral("empty:%1%2").arg(int(m_hasASCCreds)).arg(int(m_hasPlayCreds));
    else if (m_model->rowCount() == 0)
        key = QStringLiteral("noMatch:") + m_filterField->text();
    if (key == m_statusKey)
        return;
    m_statusKey = key;
    if (m_statusBlock) {
        // Deletion waits for the event loop because the block's own "Clear filter" button can lead
        // here: its click empties the field, and the field's signal arrives while the button is
        // still handling the click.
        m_statusBlock->hide();
        m_statusBlock->setParent(nullptr);
        m_statusBlock->deleteLater();
        m_statusBlock = nullptr;
    }
    if (m_appCount == 0) {
        auto* empty = new SidebarEmptyState(m_hasASCCreds, m_hasPlayCreds, this);
        connect(empty, &SidebarEmptyState::refreshRequested, this, &SidebarView::refreshRequested);
        connect(empty, &SidebarEmptyState::addPlayAppRequested, this, &SidebarView::addPlayAppRequested);
        connect(empty, &SidebarEmptyState::credentialSettingsRequested, this, &SidebarView::openCredentialsSettings);
        m_statusBlock = empty;
    } else if (!key.isEmpty()) {
        m_statusBlock = buildNoMatch();
    }
    if (m_statusBlock)
        m_statusLayout->addWidget(m_statusBlock);
    keepTabOrder();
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
    // The text is built from what the user typed, which must not be read as markup.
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

// The status block and the footer are made again as they change, and a control made later joins the end of the
// window's focus chain, after the workspace beside the sidebar. Tab takes the sidebar from top to bottom.
void SidebarView::keepTabOrder()
{
    // The resulting order is filter field, status block, list, hint, footer. Without a status
    // block an empty list is passed, and there is nothing to place between the filter and the
    // list.
    focuschain::placeAfter(m_filterBar, m_statusBlock ? focuschain::stopsIn(m_statusBlock) : QList<QWidget*>());
    focuschain::placeAfter(m_list, focuschain::stopsIn(m_paletteHint) + focuschain::stopsIn(m_footer));
}

// Puts the navigation model's app into the list. The flag keeps rowSelected from writing this
// change back to the navigation model, and stops a nested call.
void SidebarView::showSelection(bool scroll)
{
    if (m_showingSelection)
        return;
    m_showingSelection = true;
    const std::optional<AppId> selected = m_nav.selectedAppId();
    // An app hidden by the filter is treated here like no app: the row is negative and the list
    // shows no selection, while the navigation model keeps its app.
    const int row = selected ? m_model->rowOf(*selected) : -1;
    QItemSelectionModel* selection = m_list->selectionModel();
    if (row < 0) {
        // Nor a current row: the list's own choice of a neighbour would read as a chosen app.
        selection->clear();
    } else {
        const QModelIndex index = m_model->index(row);
        if (!selection->isSelected(index) || selection->currentIndex() != index)
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (scroll)
            m_list->scrollTo(index);
    }
    m_showingSelection = false;
}

void SidebarView::rowSelected()
{
    if (m_showingSelection || m_modelChanging > 0)
        return;
    // An empty selection is not passed on, so clearing the list's selection does not close the
    // open app.
    const QModelIndexList chosen = m_list->selectionModel()->selectedIndexes();
    if (!chosen.isEmpty())
        m_nav.setSelectedAppId(m_model->appAt(chosen.first().row()));
}

// Qt gives the position of a scroll area's menu request in the viewport's coordinates; indexAt
// expects those, and the menu's place on screen is mapped from the viewport too. A click below the
// last row finds no app and opens nothing.
void SidebarView::openRowMenu(const QPoint& position)
{
    const QModelIndex index = m_list->indexAt(position);
    AppRecord* app = index.isValid() ? m_model->appAt(index.row()) : nullptr;
    if (!app || app->isDeleted())
        return;
    auto* menu = new AppRowContextMenu(*app, m_nav, this);
    // popup returns at once, so the menu has to outlive this method. Without the attribute, closed
    // menus would pile up as children of the sidebar until it is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &AppRowContextMenu::refreshRequested, this, &SidebarView::refreshRequested);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void SidebarView::openCredentialsSettings()
{
    // Stored before the signal goes out, so that whoever opens Settings in answer already finds
    // the tab chosen.
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("credentials"));
    emit settingsRequested();
}
