/*
 * Builds a page with two cards that open the AI keyword sheets, gated by whether an OpenRouter key
 * is stored. The constructor lays out the widgets once; afterwards refresh alone brings the
 * banner, buttons and seeds footnote up to date. It runs when the app's keywords change and when a
 * probe of the key store gives a different answer from the remembered one. The open methods rely
 * on that remembered answer and hand a new sheet to the presenter.
 */
#include "research/views/DiscoverSection.h"

#include "clients/secrets/KeychainStore.h"
#include "keywords/suggestions/views/AIKeywordDiscoverySheet.h"
#include "keywords/suggestions/views/KeywordSuggestionBatchSheet.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "nav/Notifications.h"
#include "nav/OpenSettings.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// What sets one card apart from the other. The button name is also the stem of the panel's and
// footnote's object names, so it has to differ between cards.
struct Card {
    QString icon;
    ColorRole tint;
    QString title;
    QString subtitle;
    QString label;
    QString buttonName;
};

// Returns the label it was given, so the call can wrap styledLabel inside an addWidget or
// addDetail argument.
QLabel* wrapping(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

} // namespace

// The widgets come first, then the subscriptions, then the first probe and refresh, because
// refresh dereferences the banner, both buttons and the footnote.
DiscoverSection::DiscoverSection(AppRecord& app, ModelContext& context, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
{
    setObjectName(QStringLiteral("discoverSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    // A frameless page has nowhere to show focus; Tab walks its controls and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    // The key-missing banner.
    auto* banner = new Banner({ColorRole::Orange, 0.08, ColorRole::Orange, 0.35, 10}, page);
    // The member is a plain QWidget pointer, since only visibility changes later; the local keeps
    // the Banner type for the setup below.
    m_banner = banner;
    banner->setObjectName(QStringLiteral("openRouterKeyBanner"));
    banner->setPadding(QMargins(12, 10, 12, 10), 10);
    banner->setSymbolStyle(TextStyle::Body);
    banner->setTextStyle(TextStyle::Caption, QFont::Bold);
    banner->setTextRole(ColorRole::Primary);
    banner->setMessage(QStringLiteral("key.slash"), tr("OpenRouter API key required"), ColorRole::Orange);
    banner->addDetail(wrapping(styledLabel(
        tr("Add a key in Settings → Credentials to use Discovery and Suggestion batches. Quorvix works fully without "
           "it — these two cards are the only AI features that need it here."),
        TextStyle::Caption2, ColorRole::Secondary, banner)));
    auto* credentials = new QPushButton(symbols::icon(QStringLiteral("key.horizontal")), tr("Open Credentials"), banner);
    credentials->setObjectName(QStringLiteral("openCredentialsButton"));
    credentials->setDefault(true);
    credentials->setToolTip(tr("Open Settings → Credentials to paste an OpenRouter API key."));
    credentials->setAccessibleName(tr("Open Credentials to add an OpenRouter API key"));
    connect(credentials, &QPushButton::clicked, this, &DiscoverSection::openCredentials);
    banner->addAction(credentials);
    column->addWidget(banner);

    // Appends one card to the column and returns its button and its still empty footnote, which
    // the caller fills. For "openBatchesButton" the panel is named "openBatchesButtonCard" and the
    // footnote "openBatchesButtonFootnote".
    const auto addCard = [this, page, column](const Card& card) -> std::pair<QPushButton*, QLabel*> {
        auto* panel = new TintedPanel({std::nullopt, 1.0, card.tint, 0.25, 12}, page);
        panel->setObjectName(card.buttonName + QStringLiteral("Card"));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(14);
        auto* icon = new SymbolLabel(card.icon, card.tint, TextStyle::LargeTitle, panel);
        icon->setFixedWidth(40);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(6);
        texts->addWidget(styledLabel(card.title, TextStyle::Headline, ColorRole::Primary, panel));
        texts->addWidget(wrapping(styledLabel(card.subtitle, TextStyle::Callout, ColorRole::Secondary, panel)));
        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        auto* button = new QPushButton(symbols::icon(QStringLiteral("arrow.up.right.square")), card.label, panel);
        button->setObjectName(card.buttonName);
        button->setDefault(true);
        actions->addWidget(button);
        QLabel* footnote = styledLabel(QString(), TextStyle::Caption2, ColorRole::Secondary, panel);
        footnote->setObjectName(card.buttonName + QStringLiteral("Footnote"));
        actions->addWidget(footnote);
        // Takes the spare width, so the button and footnote stay together at the leading edge.
        actions->addStretch();
        texts->addLayout(actions);
        row->addLayout(texts, 1);
        column->addWidget(panel);
        return {button, footnote};
    };
    // This footnote is written once, so a local is enough; the seeds footnote is a member because
    // refresh rewrites it.
    QLabel* loopFootnote = nullptr;
    std::tie(m_discoveryButton, loopFootnote) = addCard(
        {QStringLiteral("wand.and.rays"), ColorRole::Purple, tr("AI keyword discovery"),
         tr("Pick a language. The AI proposes candidates tuned to that locale's listing copy and scan-verifies each "
            "one. Add the accepted set to tracked keywords."),
         tr("Open discovery"), QStringLiteral("openDiscoveryButton")});
    loopFootnote->setText(tr("Continuous loop — runs batches until you stop it."));
    std::tie(m_batchesButton, m_seedsFootnote) = addCard(
        {QStringLiteral("square.grid.3x3.fill"), ColorRole::Indigo, tr("Suggestion batches"),
         tr("Seed a batch from one or more existing keywords; the AI returns related terms with rationale. "
            "Bulk-accept the ones you want to start tracking."),
         tr("Open batches"), QStringLiteral("openBatchesButton")});
    connect(m_discoveryButton, &QPushButton::clicked, this, &DiscoverSection::openAIDiscovery);
    connect(m_batchesButton, &QPushButton::clicked, this, &DiscoverSection::openBatches);

    auto* info = new QHBoxLayout;
    info->setContentsMargins(4, 0, 4, 0);
    info->setSpacing(6);
    info->addWidget(new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption, page),
                    0, Qt::AlignTop);
    QLabel* infoText = wrapping(styledLabel(
        tr("Single-keyword suggestions stay available on every row of the Tracked table: click the sparkles next to "
           "a term to see related keywords."),
        TextStyle::Caption, ColorRole::Secondary, page));
    infoText->setObjectName(QStringLiteral("seedSuggestionsInfo"));
    info->addWidget(infoText, 1);
    column->addLayout(info);
    // Absorbs spare height, so on a tall window the cards stay at the top instead of spreading
    // out.
    column->addStretch();
    scroll->setWidget(page);

    // The notification's value is ignored and the store is asked again, so saving and removing a
    // key go through the same path.
    Notifications::center().observe(notify::credentialsDidUpdate, this, [this](const QVariant&) { refreshKeyPresence(); });
    // The seeds footnote counts the app's keywords as they are now.
    auto* keywords = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    // Connected straight to refresh: a keyword change alters the footnote's count but says nothing
    // about the key, so the store isn't probed.
    connect(keywords, &RecordWatch::changed, this, &DiscoverSection::refresh);
    // Set directly rather than through refreshKeyPresence, which returns early when the answer
    // equals the initial false. Without a key the tooltips and seeds footnote would then stay
    // empty.
    m_hasKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    refresh();
}

// Zero gives the hint, 1 gives "1 keyword available as seeds." and 5 gives "5 keywords available
// as seeds."
QString DiscoverSection::seedsFootnote(qsizetype keywordCount)
{
    if (keywordCount == 0)
        return tr("Add at least one keyword to seed a batch.");
    return keywordCount == 1 ? tr("%1 keyword available as seeds.").arg(keywordCount)
                             : tr("%1 keywords available as seeds.").arg(keywordCount);
}

// With label "Open batches" and title "Suggestion batches", an enabled button reads "Open batches
// — suggestion batches." and a disabled one ends in "to enable open batches."
QString DiscoverSection::buttonHelp(bool disabled, const QString& label, const QString& title)
{
    if (disabled)
        return tr("Add an OpenRouter API key in Settings → Credentials to enable %1.").arg(label.toLower());
    return tr("%1 — %2.").arg(label, title.toLower());
}

void DiscoverSection::openAIDiscovery()
{
    // The method is public, so it can be called without the button; the check repeats the rule
    // that the disabled button enforces for clicks.
    if (!m_hasKey)
        return;
    auto* sheet = new AIKeywordDiscoverySheet(m_app, m_context, window());
    SheetPresenter::of(this).present(sheet);
}

// Follows the same steps as openAIDiscovery: the remembered key state decides, and the sheet gets
// the top-level window as its parent.
void DiscoverSection::openBatches()
{
    if (!m_hasKey)
        return;
    auto* sheet = new KeywordSuggestionBatchSheet(m_app, m_context, window());
    SheetPresenter::of(this).present(sheet);
}

void DiscoverSection::openCredentials()
{
    opensettings::openOn(SettingsTab::credentials);
}

// Catches a key that was added or removed while the section was off screen, even if no
// notification came.
void DiscoverSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshKeyPresence();
}

void DiscoverSection::refreshKeyPresence()
{
    const bool hasKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    // An unchanged answer ends here, so repeated shows and notifications don't touch the widgets.
    if (hasKey == m_hasKey)
        return;
    m_hasKey = hasKey;
    refresh();
}

// Derives everything from m_hasKey and the current keywords, so it can run any number of times and
// in any order with the probes. Callers that change m_hasKey must do so first.
void DiscoverSection::refresh()
{
    m_banner->setVisible(!m_hasKey);
    // The button's own text serves as the label in its help, so the two can't drift apart; only
    // the title is passed in again.
    const auto setUp = [this](QPushButton* button, const QString& title) {
        button->setEnabled(m_hasKey);
        button->setToolTip(buttonHelp(!m_hasKey, button->text(), title));
    };
    setUp(m_discoveryButton, tr("AI keyword discovery"));
    setUp(m_batchesButton, tr("Suggestion batches"));
    m_seedsFootnote->setText(seedsFootnote(m_app.keywords().size()));
}
