/*
 * Shows a welcome dialog whose cards each lead to a part of the program. Two functions describe
 * the cards as plain data; the constructor lays them out, workspaces in a grid and power features
 * as compact rows, and buildCard turns each into a button. A click hands the card's action to
 * perform, which posts a notification or opens Settings and then closes the dialog. The sheet thus
 * asks for a screen without calling the window that shows it.
 */
#include "onboarding/views/GettingStartedSheet.h"

#include "nav/AppView.h"
#include "nav/Notifications.h"
#include "nav/OpenSettings.h"
#include "nav/Shortcuts.h"
#include "onboarding/views/KeyCap.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/StyledLabel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QSize kGettingStartedMinimumSize{540, 420};
constexpr QSize kGettingStartedIdealSize{760, 660};
constexpr int kColumns = 2;

// Display text of the workspace's shortcut, read from the shortcuts module so that the cards and
// the intro follow a change made there.
QString key(AppView view)
{
    return shortcuts::label(shortcuts::workspace(view));
}

// Names a card's button after its title without spaces: "AI everywhere" gives "card:AIeverywhere".
// The title is the translated one, so the name follows the interface language.
QString objectNameOf(const GettingStartedSheet::Card& card)
{
    QString name = card.title;
    name.remove(u' ');
    return QStringLiteral("card:") + name;
}

} // namespace

// A card without a shortcut shows its action alone. Both values go into one arg call, so a percent
// sign in the label is not mistaken for the second placeholder.
QString GettingStartedSheet::Card::toolTip() const
{
    return shortcut ? QCoreApplication::translate("GettingStartedSheet", "%1 — keyboard shortcut %2")
                          .arg(actionLabel, *shortcut)
                    : actionLabel;
}

// The list order is the screen order: the grid is filled row by row.
QList<GettingStartedSheet::Card> GettingStartedSheet::workspaceCards()
{
    // Derives symbol, title and shortcut from the view, so a card differs from its neighbours only
    // in the view, tint and texts given here. The view also serves as the card's action.
    const auto card = [](AppView view, ColorRole tint, const QString& summary, const QString& actionLabel) {
        return Card{appview::symbol(view), tint, appview::title(view), key(view), summary, view, actionLabel};
    };
    return {
        card(AppView::overview, ColorRole::Accent,
             tr("Action feed for the selected app — what's actionable right now (locked version, blocking lint "
                "errors, missing release notes, ranks dropping)."),
             tr("Open Overview")),
        card(AppView::markets, ColorRole::Blue,
             tr("Per-locale listing editor. Pick a market in the rail to focus, or use \"All locales\" for bulk "
                "operations. AI-translate from your primary in one click."),
             tr("Open Markets")),
        card(AppView::research, ColorRole::Teal,
             tr("Tracked keywords, AI Discover, and competitors. Track ranks per storefront, score difficulty, and "
                "find new candidates the AI scan-verifies for you."),
             tr("Open Research")),
        card(AppView::releases, ColorRole::Orange,
             tr("Version timeline + per-locale ship readiness. Create a new editable version when ASC locks the "
                "current one, write release notes once and translate to every locale."),
             tr("Open Releases")),
        card(AppView::previews, ColorRole::Pink,
             tr("Drop screenshots, let the AI describe + headline them, lay out the panels, and export App "
                "Store-ready PNGs at every device size."),
             tr("Open Previews")),
        card(AppView::performance, ColorRole::Purple,
             tr("Daily revenue, units, subscription summary. Optionally annotate with pushes / version creates so "
                "you can attribute revenue moves to specific changes."),
             tr("Open Revenue")),
    };
}

// Written out in full because these cards have no view to derive their fields from. A card with
// std::nullopt gets no shortcut chip and the shorter tooltip.
QList<GettingStartedSheet::Card> GettingStartedSheet::powerFeatureCards()
{
    using shortcuts::label;
    return {
        {QStringLiteral("magnifyingglass"), ColorRole::Accent, tr("Command palette"), label(shortcuts::commandPalette()),
         tr("Universal search — jump to any app, locale, or keyword, or run any action from the keyboard."),
         OpenPalette{}, tr("Open command palette")},
        {QStringLiteral("keyboard"), ColorRole::Secondary, tr("Keyboard shortcuts"),
         label(shortcuts::keyboardShortcuts()),
         tr("Cheat sheet of every shortcut. %1 refreshes from the store, %2 pushes, %3 opens the activity log.")
             .arg(label(shortcuts::refresh()), label(shortcuts::pushToASC()), label(shortcuts::activityLog())),
         OpenShortcuts{}, tr("Open keyboard shortcuts cheat sheet")},
        {QStringLiteral("sparkles"), ColorRole::Purple, tr("AI everywhere"), std::nullopt,
         tr("Add an OpenRouter key (pay-as-you-go, your account, your billing) to unlock per-field drafting, bulk "
            "localize-from-primary, keyword discovery, screenshot headlines, and translation. Quorvix never marks up "
            "AI usage."),
         OpenSettings{}, tr("Open Settings → Credentials to add an OpenRouter key")},
        {QStringLiteral("rectangle.split.2x1"), ColorRole::Blue, tr("iOS vs Android — what differs"), std::nullopt,
         tr("Side-by-side feature matrix. Most gaps (Play has no keyword field, App Store has no Short description, "
            "only iOS uses release notes per version) are platform-imposed, not Quorvix limitations."),
         OpenPlatformCapabilities{}, tr("Open the iOS vs Android capability matrix")},
    };
}

// Stacks a header, the scrolling cards and a footer. Only the cards scroll, so the footer's
// buttons stay in view at small window sizes.
GettingStartedSheet::GettingStartedSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("gettingStartedSheet"));
    setWindowTitle(tr("Getting Started"));
    setMinimumSize(kGettingStartedMinimumSize);
    resize(kGettingStartedIdealSize);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(4);
    header->addWidget(styledLabel(tr("Welcome to Quorvix"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    // The text gives a range from the Overview key to the Performance key, so it reads correctly
    // only while the workspaces between them have consecutive shortcuts.
    auto* intro = styledLabel(tr("A native desktop workbench for App Store + Google Play optimization. Click any "
                                 "workspace card below to open it — or use %1..%2 to jump there with the keyboard.")
                                  .arg(key(AppView::overview), key(AppView::performance)),
                              TextStyle::Callout, ColorRole::Secondary, this);
    intro->setWordWrap(true);
    header->addWidget(intro);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(styledLabel(tr("Workspaces"), TextStyle::Headline, ColorRole::Primary, content));
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    // Read by index rather than by range, because the index also gives the cell.
    const QList<Card> workspaces = workspaceCards();
    // Counting from 0, card 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1; six cards fill three
    // rows.
    for (qsizetype i = 0; i < workspaces.size(); ++i)
        grid->addWidget(buildCard(workspaces[i], false), int(i / kColumns), int(i % kColumns));
    // buildCard makes its buttons children of the dialog. The grid has had no parent widget until
    // now, so this call is what moves them under the scrolled content.
    column->addLayout(grid);
    column->addSpacing(8);
    column->addWidget(styledLabel(tr("Power features"), TextStyle::Headline, ColorRole::Primary, content));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (const Card& card : powerFeatureCards())
        rows->addWidget(buildCard(card, true));
    column->addLayout(rows);
    // Takes up spare height, so the cards stay at the top when the view is taller than they are.
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(tr("Workspaces and power features"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    // A page: Tab walks its cards and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Called once the content has its layout, as QScrollArea expects; from here on the scroll area
    // owns the content, which was created without a parent.
    scroll->setWidget(content);

    auto* hint = styledLabel(tr("Click any card to go there. %1 from anywhere also jumps to apps, locales, keywords, "
                                "and actions.")
                                 .arg(shortcuts::label(shortcuts::commandPalette())),
                             TextStyle::Caption, ColorRole::Secondary, this);
    hint->setWordWrap(true);
    auto* settings = new QPushButton(tr("Open Settings…"), this);
    settings->setObjectName(QStringLiteral("openSettingsButton"));
    // This handler does not close the sheet, unlike a click on the AI card, which goes through
    // perform to the credentials tab.
    connect(settings, &QPushButton::clicked, this, [] { opensettings::open(); });
    auto* done = new QPushButton(tr("Got it"), this);
    done->setObjectName(QStringLiteral("gotItButton"));
    tint::prominent(done);
    SheetPresenter::markDefault(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addWidget(new SymbolLabel(QStringLiteral("hand.tap"), ColorRole::Secondary, TextStyle::Caption, this));
    // The stretch gives the hint the spare width and keeps both buttons at the right.
    footer->addWidget(hint, 1);
    footer->addWidget(settings);
    footer->addWidget(done);

    auto* layout = new QVBoxLayout(this);
    // No outer margins, so the dividers run from edge to edge; header, content and footer bring
    // their own padding.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(horizontalDivider(this));
    // The one item with a stretch factor, so extra height goes to the cards.
    layout->addWidget(scroll, 1);
    layout->addWidget(horizontalDivider(this));
    layout->addLayout(footer);
}

// Turns an action into one request and then closes the sheet. An AppView carries its target as
// data; the other alternatives are told apart by type alone.
void GettingStartedSheet::perform(const Action& action)
{
    Notifications& center = Notifications::center();
    if (const AppView* view = std::get_if<AppView>(&action)) {
        // The view travels inside a QVariant, so a receiver has to unpack it as an AppView.
        center.post(notify::switchWorkspace, QVariant::fromValue(*view));
    } else if (std::holds_alternative<OpenPalette>(action)) {
        center.post(notify::openCommandPalette);
    } else if (std::holds_alternative<OpenShortcuts>(action)) {
        center.post(notify::openShortcutsSheet);
    } else if (std::holds_alternative<OpenSettings>(action)) {
        opensettings::openOn(SettingsTab::credentials);
    } else {
        // Reached by whatever the tests above do not match, so a new kind of action needs its own
        // branch before this one.
        center.post(notify::openPlatformCapabilities);
    }
    // Each branch ends here, so a card click closes the sheet with the same result as the "Got it"
    // button.
    accept();
}

// Builds one card in either of two layouts. A full card puts badge, title and chevron on one line
// above the summary; a compact one is a single row of icon, texts and chevron. The tooltip,
// accessible texts and click handling are common to both.
QWidget* GettingStartedSheet::buildCard(const Card& card, bool compact)
{
    // std::optional is spelled out so that both arms of the conditional have a common type.
    const TintedPanel::Look normal{compact ? std::optional(ColorRole::Secondary) : std::nullopt, compact ? 0.06 : 1.0,
                                   card.tint, compact ? 0.0 : 0.25, compact ? 8.0 : 10.0};
    // On hover both layouts take the card's tint; the fourth value rises from 0 to 0.40 for a
    // compact card and from 0.25 to 0.55 for a full one. The radius is reused so the shape stays
    // the same.
    const TintedPanel::Look hovered{card.tint, 0.10, card.tint, compact ? 0.40 : 0.55, normal.radius};
    auto* button = new PanelButton(normal, hovered, this);
    button->setObjectName(objectNameOf(card));
    button->setToolTip(card.toolTip());
    // The visible texts are labels inside the face, so the button itself is given the title and
    // summary as its accessible name.
    button->setAccessibleName(card.title + QStringLiteral(". ") + card.summary);
    button->setAccessibleDescription(card.actionLabel);
    TintedPanel* face = button->face();

    auto* title = styledLabel(card.title, TextStyle::Callout, ColorRole::Primary, face, QFont::DemiBold);
    auto* summary = styledLabel(card.summary, TextStyle::Caption, ColorRole::Secondary, face);
    summary->setWordWrap(true);
    // Made for both layouts but placed differently: at the end of the title line in a full card,
    // at the right of the whole row in a compact one.
    auto* chevron = new SymbolLabel(QStringLiteral("chevron.right"), ColorRole::Tertiary, TextStyle::Caption2, face);
    auto* top = new QHBoxLayout;
    top->setSpacing(compact ? 6 : 8);
    // A compact card shows its icon in the outer row below instead of in a badge.
    if (!compact) {
        auto* badge = new TintedPanel({card.tint, 0.18, card.tint, 0, 6}, face);
        badge->setFixedSize(30, 30);
        auto* badgeLayout = new QHBoxLayout(badge);
        badgeLayout->setContentsMargins(0, 0, 0, 0);
        badgeLayout->addWidget(new SymbolLabel(card.icon, card.tint, TextStyle::Callout, badge), 0, Qt::AlignCenter);
        top->addWidget(badge);
    }
    top->addWidget(title);
    if (card.shortcut) {
        QWidget* chip = keycap::make(*card.shortcut, TextStyle::Caption2, face, compact);
        chip->setObjectName(QStringLiteral("shortcutChip"));
        top->addWidget(chip);
    }
    // Keeps the title and chip at the left and, in a full card, pushes the chevron to the right
    // edge.
    top->addStretch(1);
    if (!compact)
        top->addWidget(chevron);

    if (compact) {
        auto* row = new QHBoxLayout(face);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        auto* icon = new SymbolLabel(card.icon, card.tint, TextStyle::Callout, face);
        // One width for each icon, so the texts of the rows line up however wide the symbols are.
        icon->setFixedWidth(22);
        // Aligned to the top so the icon stays beside the title when the summary wraps.
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addLayout(top);
        texts->addWidget(summary);
        row->addLayout(texts, 1);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    } else {
        auto* column = new QVBoxLayout(face);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        column->addLayout(top);
        column->addWidget(summary);
        // Cards in one grid row can be stretched to the height of the taller; the spare space then
        // falls below the summary.
        column->addStretch(1);
    }
    // The action is copied into the handler: card refers to an element of a list that is gone by
    // the time the user can click.
    connect(button, &QPushButton::clicked, this, [this, action = card.action] { perform(action); });
    return button;
}
