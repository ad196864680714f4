/*
 * Builds the row for adding a keyword and starting the keyword tools, and turns its clicks into
 * calls on the callbacks it was given. It changes no keywords itself: an add, import, translation,
 * scan or tool request goes out through the actions, and an unset callback makes its control do
 * nothing. The owner reports progress and the presence of a key through three setters, which store
 * a flag and call refresh(), where the state of the buttons is decided. Keyboard focus arrives by
 * two routes, the row being shown and a notification.
 */
#include "keywords/views/AddKeywordRow.h"

#include "keywords/engine/KeywordBulkActions.h"
#include "model/records/AppRecord.h"
#include "nav/Notifications.h"
#include "nav/OpenSettings.h"
#include "nav/WorkspaceRegistry.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/BusySpinner.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {

constexpr int kCountryFieldWidth = 80;
constexpr int kSpinnerSide = 16;  // a small spinner, as tall as the button's text

// Auto-default is turned off because inside a QDialog such a button could be triggered by Return,
// while in this row Return belongs to Add.
QPushButton* symbolButton(const QString& text, const QString& symbol, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(symbols::icon(symbol), text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The app is kept by reference and must outlive the row, as refresh() and showEvent() read its
// keyword list later. The settings are used only here, for the country prefill, and are not
// stored.
AddKeywordRow::AddKeywordRow(const AppRecord& app, const AppSettings* settings, Actions actions, QWidget* parent)
    : QWidget(parent), m_app(app), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("addKeywordRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_term = new QLineEdit(this);
    m_term->setObjectName(QStringLiteral("newKeywordField"));
    m_term->setPlaceholderText(tr("Add keyword…"));
    m_term->setClearButtonEnabled(false);
    row->addWidget(m_term, 1);

    m_country = new QLineEdit(this);
    m_country->setObjectName(QStringLiteral("newKeywordCountryField"));
    m_country->setPlaceholderText(tr("us / de / jp"));
    m_country->setFixedWidth(kCountryFieldWidth);
    m_country->setAccessibleName(tr("Storefront country code (two-letter, e.g. us, de, jp)"));
    m_country->setToolTip(tr("Storefront country for rank & research — two-letter ISO code (e.g., us, de, jp). "
                             "Prefilled from the app's primary locale."));
    // Filled before the normaliser is connected: the prefill is already clean. The focus stays where it is.
    m_country->setText(keywords::prefillCountry(app, settings));
    // textEdited fires for the user's typing but not for setText(), so writing the cleaned text
    // back doesn't call this handler again. The comparison matters as well: setText() moves the
    // cursor to the end, which would disturb an edit in the middle of text that is already clean.
    connect(m_country, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString clean = keywords::normalizeCountryInput(typed);
        if (clean != typed)
            m_country->setText(clean);
    });
    row->addWidget(m_country);

    // Return in either field adds once; the button is not a default button, so one press is one call.
    m_add = new QPushButton(tr("Add"), this);
    m_add->setObjectName(QStringLiteral("addKeywordButton"));
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &AddKeywordRow::submit);
    sheetkeyboard::pressOnReturn(*m_term, *m_add);
    sheetkeyboard::pressOnReturn(*m_country, *m_add);
    // textChanged, unlike textEdited, also fires when submit() clears the field, and so Add is
    // disabled again after each keyword. The country field has no such connection, because Add
    // depends on the term alone.
    connect(m_term, &QLineEdit::textChanged, this, &AddKeywordRow::refresh);
    row->addWidget(m_add);
    row->addStretch(1);

    // Decided once, at construction: a Play Store app gets no Import button at all, not a disabled
    // one.
    if (app.storefront() != Storefront::playStore) {
        QPushButton* import = symbolButton(tr("Import"), QStringLiteral("square.and.arrow.down"),
                                           QStringLiteral("importKeywordsButton"), this);
        import->setToolTip(tr("Import keywords already set in your App Store metadata"));
        connect(import, &QPushButton::clicked, this, [this] {
            if (m_actions.onImport)
                m_actions.onImport();
        });
        row->addWidget(import);
    }

    m_translateSpinner = new BusySpinner(this);
    m_translateSpinner->setFixedSize(kSpinnerSide, kSpinnerSide);
    m_translateSpinner->setObjectName(QStringLiteral("translateSpinner"));
    m_translateSpinner->hide();
    row->addWidget(m_translateSpinner);
    m_translate = symbolButton(tr("Translate"), QStringLiteral("character.bubble"),
                               QStringLiteral("translateNotesButton"), this);
    m_translate->setToolTip(tr("AI-translate each keyword to English and save the meaning into its Notes field. "
                               "Keyword grouped by country — one AI call per storefront."));
    connect(m_translate, &QPushButton::clicked, this, [this] {
        if (m_actions.onTranslate)
            m_actions.onTranslate();
    });
    row->addWidget(m_translate);
    // Shares its place with Translate. Both are always created, and refresh() shows one or the
    // other depending on the key.
    m_connectAI = symbolButton(tr("Connect AI"), QStringLiteral("sparkles"), QStringLiteral("connectAIButton"), this);
    m_connectAI->setToolTip(tr("Add an OpenRouter key in Settings → Credentials to unlock Translate here, plus AI "
                               "Discover and Suggestion batches in the Discover sub-tab."));
    connect(m_connectAI, &QPushButton::clicked, this, [] { opensettings::openOn(SettingsTab::credentials); });
    row->addWidget(m_connectAI);

    m_scanAll = symbolButton(tr("Scan all"), QStringLiteral("magnifyingglass"), QStringLiteral("scanAllButton"), this);
    connect(m_scanAll, &QPushButton::clicked, this, [this] {
        if (m_actions.onScanAll)
            m_actions.onScanAll();
    });
    row->addWidget(m_scanAll);

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("keywordToolsButton"));
    m_more->setText(tr("More"));
    m_more->setIcon(symbols::icon(QStringLiteral("ellipsis.circle")));
    m_more->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setToolTip(tr("Open country scan, density analysis, or export CSV"));
    // Parented to the button because setMenu() doesn't take ownership of the menu.
    auto* menu = new QMenu(m_more);
    menu->setObjectName(QStringLiteral("keywordToolsMenu"));
    // QMenu doesn't show the tooltips of its actions by default; without this the tips set below
    // would never appear.
    menu->setToolTipsVisible(true);
    // The inner handler captures the tool by value, since it runs long after this helper and its
    // arguments are gone. An unavailable tool stays in the menu, greyed out, with a tooltip that
    // says so in place of its description.
    const auto addTool = [this, menu](const QString& title, const QString& symbol, const QString& tip,
                                      AppToolsAction tool, bool available) {
        QAction* action = menu->addAction(symbols::icon(symbol), title, this, [this, tool] {
            if (m_actions.onShowTool)
                m_actions.onShowTool(tool);
        });
        action->setObjectName(apptools::rawValue(tool) + QStringLiteral("Action"));
        action->setEnabled(available);
        action->setToolTip(available ? tip : WorkspaceRegistry::notAvailableYet(title));
    };
    addTool(tr("Country scan…"), QStringLiteral("globe.americas"),
            tr("Scan a single keyword across many countries to compare ranks worldwide."),
            AppToolsAction::keywordCountryScan, true);
    addTool(tr("Keyword density"), QStringLiteral("text.alignleft"),
            tr("Inspect which terms appear in your title, subtitle, keyword field, and description across locales."),
            AppToolsAction::keywordDensity, true);
    menu->addSeparator();
    addTool(tr("Export keywords as CSV…"), QStringLiteral("square.and.arrow.up"),
            tr("Save the full keyword table — terms, ranks, scores — as CSV for sharing or backup."),
            AppToolsAction::exportKeywordsCSV, true);
    m_more->setMenu(menu);
    row->addWidget(m_more);

    // How the Go menu's New Keyword puts the cursor here, from this workspace or after switching to it.
    for (const QString& name : {notify::focusNewKeywordField, notify::focusNewKeywordFieldDirect})
        Notifications::center().observe(name, this, [this](const QVariant&) { focusTermField(); });
    // Comes last because refresh() touches the Add, Translate, Connect AI and Scan all buttons and
    // the spinner, which must exist by now.
    refresh();
}

void AddKeywordRow::setScanning(bool scanning)
{
    m_scanning = scanning;
    refresh();
}

void AddKeywordRow::setTranslating(bool translating)
{
    m_translating = translating;
    refresh();
}

void AddKeywordRow::setHasOpenRouterKey(bool hasKey)
{
    m_hasKey = hasKey;
    refresh();
}

// Works out the row's state afresh from the term, the app's keyword list and the three flags, so
// callers may set those in any order. Translate and Scan all need at least one keyword, and each
// is disabled while its own job runs; neither blocks the other.
void AddKeywordRow::refresh()
{
    const bool hasKeywords = !m_app.keywords().isEmpty();
    m_add->setEnabled(keywords::submittedTerm(m_term->text()).has_value());
    m_translate->setVisible(m_hasKey);
    m_connectAI->setVisible(!m_hasKey);
    m_translate->setText(m_translating ? tr("Translating…") : tr("Translate"));
    m_translate->setIcon(m_translating ? QIcon() : symbols::icon(QStringLiteral("character.bubble")));
    // The spinner takes the place of the icon removed above. It needs the key as well as a running
    // translation, or it would turn beside Connect AI while Translate is hidden.
    m_translateSpinner->setVisible(m_hasKey && m_translating);
    m_translate->setEnabled(hasKeywords && !m_translating);
    m_scanAll->setEnabled(hasKeywords && !m_scanning);
}

// Checks the term again instead of relying on the button's state, so a blank field adds nothing
// however this is reached. The country is left in its field, ready for the next keyword of the
// same storefront.
void AddKeywordRow::submit()
{
    const std::optional<QString> term = keywords::submittedTerm(m_term->text());
    if (!term)
        return;
    const QString country = keywords::submittedCountry(m_country->text());
    // Emptied first: whatever the add sets off, a second Return of the same press finds nothing to add.
    m_term->clear();
    // The term was copied out before the field was cleared, so the callback still gets the full
    // text.
    if (m_actions.onAdd)
        m_actions.onAdd(*term, country);
}

void AddKeywordRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from elsewhere on the desktop keeps the focus where the user left it.
    if (event->spontaneous() || m_app.keywords().isEmpty())
        return;
    // On the next turn, when the row and its window have finished showing. A window not yet active keeps it as
    // its focus for when it is.
    QTimer::singleShot(0, this, [this] {
        // The row may have been hidden again before this turn came. Had it been destroyed, the
        // timer wouldn't fire, as the row is its context object.
        if (isVisible())
            m_term->setFocus(Qt::OtherFocusReason);
    });
}

void AddKeywordRow::focusTermField()
{
    // The request reaches every window's row; only the window the user is in takes it, so another window
    // showing Research keeps its focus and stays behind.
    if (!isVisible() || !isActiveWindow())
        return;
    // The notification goes out after the focus is set and only from the row that took it, so a
    // row that returned early above never reports success.
    m_term->setFocus(Qt::ShortcutFocusReason);
    Notifications::center().post(notify::newKeywordFieldFocused);
}
