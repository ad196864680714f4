/*
 * Builds a scrolling welcome page on which the user picks a store and then fills in its
 * credentials form. The state is m_picked: a picker card passes its store to pickStore, "Switch
 * store" passes nullopt, and render derives from it which blocks are visible, the setup heading
 * and whether the store hints are enabled. The form is made once and afterwards only shown or
 * hidden. The build methods fill the pointers that render uses, so the constructor calls render
 * last. Buttons that lead elsewhere post a notification instead of opening anything themselves.
 */
#include "onboarding/views/OnboardingView.h"

#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "onboarding/views/KeyCap.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/StyledLabel.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBlockWidth = 640;
constexpr qreal kDisabledOpacity = 0.45;

// One entry serves both stages of the store step: the title and caption go on the picker card, the
// heading on the setup row, and the symbol and tint on both.
struct StoreChoice {
    OnboardingView::StoreFocus focus;
    QString title;
    QString caption;
    QString symbol;
    ColorRole tint;
    QString heading;
};

// The list is made anew on each call, so its texts are translated at the time of use; a static
// list would keep the language of its first use. buildPicker makes a card per entry, and render
// looks up the picked store here, so each store needs an entry for its heading to appear.
QList<StoreChoice> storeChoices()
{
    using F = OnboardingView::StoreFocus;
    return {
        {F::appStore, OnboardingView::tr("App Store"), OnboardingView::tr("Connect with an App Store Connect API key."),
         QStringLiteral("apple.logo"), ColorRole::Primary, OnboardingView::tr("Setting up App Store Connect")},
        {F::googlePlay, OnboardingView::tr("Google Play"),
         OnboardingView::tr("Connect with a Google Cloud service account JSON."), QStringLiteral("play.rectangle.fill"),
         ColorRole::Green, OnboardingView::tr("Setting up Google Play")},
    };
}

// Hands back the same label, so the call can be nested inside addWidget.
QLabel* wrapped(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

// The symbol on a tinted square, as the feature cards show it.
QWidget* iconBadge(const QString& symbol, ColorRole tint, QWidget* parent)
{
    auto* badge = new TintedPanel({tint, 0.18, tint, 0, 6}, parent);
    badge->setFixedSize(28, 28);
    auto* layout = new QHBoxLayout(badge);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SymbolLabel(symbol, tint, TextStyle::Callout, badge), 0, Qt::AlignCenter);
    return badge;
}

} // namespace

OnboardingView::OnboardingView(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingView"));
    CredentialsForm::Options options;
    // The view never calls onComplete itself. The callback is moved into the form's options, so
    // the parameter must not be used after this line.
    options.onSavedAndVerified = std::move(onComplete);
    // Only a starting value: the form stays hidden until pickStore, which sets the picked store
    // before showing it.
    options.storeFocus = StoreFocus::appStore;
    options.loadOnce = true;

    auto* content = new QWidget;
    // Without a parent until it takes its place below the store picker: a widget joins its window's focus chain
    // when it joins the window, and Tab should reach the form after the blocks drawn above it.
    m_form = new CredentialsForm(std::move(options));
    m_form->hide();

    // This layout belongs to no widget yet, so the picker, setup row and form get a parent only at
    // column->addLayout(storeStep), after the header and the features have joined. Moving that
    // call up would change the order in which they join.
    auto* storeStep = new QVBoxLayout;
    storeStep->setSpacing(8);
    m_picker = buildPicker();
    m_setupRow = buildSetupRow();
    storeStep->addWidget(m_picker);
    storeStep->addWidget(m_setupRow);
    storeStep->addWidget(m_form);

    // Every block is at most 640 wide; a narrower column rather than narrower blocks, so that wrapped texts
    // are measured at the width they are shown in.
    auto* blocks = new QWidget(content);
    blocks->setMaximumWidth(kBlockWidth);
    auto* column = new QVBoxLayout(blocks);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(buildHeader());
    column->addWidget(buildFeatures());
    column->addLayout(storeStep);
    column->addWidget(buildHints());
    // Takes the spare height, so the blocks stay at the top of a tall window instead of spreading
    // out.
    column->addStretch(1);
    auto* frame = new QHBoxLayout(content);
    frame->setContentsMargins(40, 40, 40, 40);
    // The blocks get all the width until they reach their maximum, and the stretch after them
    // takes the rest, which keeps them at the leading edge. With content 1000 wide, the margins
    // leave 920: 640 for the blocks and 280 for the stretch. With content 600 wide, the blocks get
    // all 520.
    frame->addWidget(blocks, 1);
    frame->addStretch(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("onboardingScroll"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A frameless page has nowhere to show focus; Tab walks its controls and the page follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    render();
}

// With a store, turns the form to it and shows it; with nullopt, returns to the picker and leaves
// the form's store and contents alone. The store is set before render, so the form is already on
// the right one when it appears.
void OnboardingView::pickStore(std::optional<StoreFocus> store)
{
    m_picked = store;
    if (store)
        m_form->controller().setStoreFocus(*store);
    render();
    // Going back to the picker leaves the scroll position to the scroll area.
    if (!store)
        return;
    // The chosen step starts at the top of the view, so that its form, save button included, is in view on a
    // laptop's screen too. On the next turn, once the form just shown counts in the page's height.
    QTimer::singleShot(0, this, [this] {
        // "Switch store" may have been clicked before this runs; the setup row is then hidden and
        // there is nothing to scroll to. mapTo gives the row's place within the page, whatever the
        // current scroll position: a row at y 500 sets the bar to 500. The bar limits the value to
        // its maximum, so on a short page the row may end up lower than the top edge.
        if (m_picked)
            m_scroll->verticalScrollBar()->setValue(m_setupRow->mapTo(m_scroll->widget(), QPoint(0, 0)).y());
    });
}

// Works from m_picked alone and sets each property outright, so calling it again without a change
// gives the same result.
void OnboardingView::render()
{
    // The picker and the pair of setup row and form take turns: exactly one side is shown.
    m_picker->setVisible(!m_picked);
    m_setupRow->setVisible(m_picked.has_value());
    m_form->setVisible(m_picked.has_value());
    // With no store picked, the setup row keeps its former symbol and heading, which is harmless
    // because the row is hidden and both are set again at the next pick.
    if (m_picked) {
        for (const StoreChoice& choice : storeChoices()) {
            if (choice.focus == *m_picked) {
                m_setupSymbol->setSymbol(choice.symbol);
                m_setupSymbol->setRole(choice.tint);
                m_setupHeading->setText(choice.heading);
            }
        }
    }
    for (PanelButton* hint : std::as_const(m_storeHints)) {
        hint->setEnabled(m_picked.has_value());
        // The cast is unchecked and relies on makeHint having given the hint a
        // QGraphicsOpacityEffect. A hint put in m_storeHints without one would crash here.
        static_cast<QGraphicsOpacityEffect*>(hint->graphicsEffect())->setOpacity(m_picked ? 1.0 : kDisabledOpacity);
        // makeHint stored both texts as properties on the button, so the tooltip can be rebuilt
        // here without a second list of labels.
        const QString label = hint->property("hintLabel").toString();
        const QString cap = hint->property("hintKeyCap").toString();
        // Passing both texts to one arg call replaces the markers in a single pass, so a percent
        // sign in the label cannot be taken for a marker. "Jump anywhere" with the cap "Ctrl+K"
        // would give "Jump anywhere — keyboard shortcut Ctrl+K".
        hint->setToolTip(m_picked ? tr("%1 — keyboard shortcut %2").arg(label, cap)
                                  : tr("Available after you connect a store. %1 needs apps or keyword data to be "
                                       "useful.")
                                        .arg(label));
    }
}

// Nothing built here is kept in a member, so the header and its note look the same before and
// after a store is picked.
QWidget* OnboardingView::buildHeader()
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(wrapped(
        styledLabel(tr("Connect a store to get started"), TextStyle::Title, ColorRole::Primary, header, QFont::Bold)));
    column->addWidget(wrapped(styledLabel(tr("A native desktop workbench for App Store + Google Play optimization — "
                                             "edit listings, track keywords, and ship releases from one window."),
                                          TextStyle::Callout, ColorRole::Secondary, header)));
    column->addWidget(wrapped(styledLabel(tr("Pick the store you want to connect first. You can add the other later, "
                                             "or both."),
                                          TextStyle::Body, ColorRole::Secondary, header)));
    auto* note = new TintedPanel({ColorRole::Purple, 0.08, ColorRole::Purple, 0.30, 8}, header);
    note->setObjectName(QStringLiteral("aiKeyNote"));
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("sparkles"), ColorRole::Purple, TextStyle::Callout, note), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(wrapped(styledLabel(tr("OpenRouter is optional — skip for now if you don't have a key"),
                                         TextStyle::Callout, ColorRole::Primary, note, QFont::DemiBold)));
    texts->addWidget(wrapped(styledLabel(
        tr("Quorvix works fully without it. Add a key later in Settings → Credentials to unlock per-field drafting, "
           "bulk localize-from-primary, keyword discovery, screenshot headlines, and translation."),
        TextStyle::Caption, ColorRole::Secondary, note)));
    row->addLayout(texts, 1);
    column->addWidget(note);
    return header;
}

// The cards only inform and react to no click; the one control in this block is the "More about
// Quorvix" button.
QWidget* OnboardingView::buildFeatures()
{
    struct Feature {
        QString title;
        QString summary;
        QString symbol;
        ColorRole tint;
    };
    const QList<Feature> features = {
        {tr("Edit every market in one place"),
         tr("App Store and Google Play listings side by side — title, keywords, description, character counts, and "
            "push to store."),
         QStringLiteral("globe"), ColorRole::Blue},
        {tr("Track keyword ranks"),
         tr("See how you rank for the terms you care about, score difficulty, and find easy wins."),
         QStringLiteral("key"), ColorRole::Teal},
        {tr("Ship releases faster"),
         tr("Write release notes once, translate to every locale, and push the whole release in one go."),
         QStringLiteral("shippingbox"), ColorRole::Orange},
        {tr("See what moves revenue"),
         tr("Daily revenue and subscriptions, with your pushes overlaid on the chart so you can tell which change "
            "moved the needle."),
         QStringLiteral("chart.line.uptrend.xyaxis"), ColorRole::Purple},
    };
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(styledLabel(tr("What you'll get"), TextStyle::Caption, ColorRole::Secondary, block, QFont::Bold));
    top->addStretch(1);
    auto* more = new QPushButton(symbols::icon(QStringLiteral("questionmark.circle")), tr("More about Quorvix"), block);
    more->setObjectName(QStringLiteral("moreAboutButton"));
    more->setFlat(true);
    more->setFont(textstyle::font(TextStyle::Caption));
    more->setToolTip(tr("Open Getting Started — what each workspace does, plus power-user features."));
    // The view only announces the wish and does not know who shows the tour. With this as the
    // context, the connection ends when the view is destroyed.
    connect(more, &QPushButton::clicked, this, [] { Notifications::center().post(notify::openGettingStarted); });
    top->addWidget(more);
    column->addLayout(top);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    for (qsizetype i = 0; i < features.size(); ++i) {
        const Feature& f = features[i];
        auto* card = new TintedPanel({std::nullopt, 1.0, f.tint, 0.25, 8}, block);
        card->setObjectName(QStringLiteral("featureCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        row->addWidget(iconBadge(f.symbol, f.tint, card), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(wrapped(styledLabel(f.title, TextStyle::Callout, ColorRole::Primary, card, QFont::DemiBold)));
        texts->addWidget(wrapped(styledLabel(f.summary, TextStyle::Caption, ColorRole::Secondary, card)));
        // Cards in one grid row share a height; the stretch keeps the shorter card's texts at the
        // top.
        texts->addStretch(1);
        row->addLayout(texts, 1);
        // Fills two columns row by row: indexes 0 to 3 land on (0,0), (0,1), (1,0) and (1,1). A
        // fifth feature would start a third row.
        grid->addWidget(card, int(i / 2), int(i % 2));
    }
    column->addLayout(grid);
    return block;
}

QWidget* OnboardingView::buildPicker()
{
    auto* picker = new QWidget;
    picker->setObjectName(QStringLiteral("storePicker"));
    auto* column = new QVBoxLayout(picker);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(styledLabel(tr("Which store do you use?"), TextStyle::Headline, ColorRole::Primary, picker));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const StoreChoice& choice : storeChoices()) {
        // The App Store entry is tinted Primary and gets a Secondary outline instead, while Google
        // Play keeps its Green. The symbol on the card uses the entry's own tint in both cases.
        const ColorRole outline = choice.tint == ColorRole::Primary ? ColorRole::Secondary : choice.tint;
        auto* card = new PanelButton({std::nullopt, 1.0, outline, 0.35, 10}, std::nullopt, picker);
        // Whatever is not the App Store gets the Google Play name, so a third store would need a
        // case of its own to keep object names distinct.
        card->setObjectName(choice.focus == StoreFocus::appStore ? QStringLiteral("pickAppStoreButton")
                                                                 : QStringLiteral("pickGooglePlayButton"));
        card->setMinimumHeight(90);
        card->setToolTip(tr("Set up %1 first — you can add the other store later.").arg(choice.title));
        // The visible texts are labels on the card's face, so the button itself is given a name
        // and a description for screen readers.
        card->setAccessibleName(tr("Set up %1").arg(choice.title));
        card->setAccessibleDescription(choice.caption);
        TintedPanel* face = card->face();
        auto* cardColumn = new QVBoxLayout(face);
        cardColumn->setContentsMargins(14, 14, 14, 14);
        cardColumn->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new SymbolLabel(choice.symbol, choice.tint, TextStyle::Title2, face));
        top->addWidget(styledLabel(choice.title, TextStyle::Title3, ColorRole::Primary, face, QFont::DemiBold));
        top->addStretch(1);
        top->addWidget(new SymbolLabel(QStringLiteral("chevron.right"), ColorRole::Tertiary, TextStyle::Caption, face));
        cardColumn->addLayout(top);
        cardColumn->addWidget(wrapped(styledLabel(choice.caption, TextStyle::Caption, ColorRole::Secondary, face)));
        cardColumn->addStretch(1);
        // The store is captured by value, because choice refers into a temporary list that is gone
        // once the loop ends.
        connect(card, &QPushButton::clicked, this, [this, focus = choice.focus] { pickStore(focus); });
        row->addWidget(card, 1);
    }
    column->addLayout(row);
    column->addWidget(wrapped(styledLabel(tr("Either path works — Quorvix supports both side by side. You can add the "
                                             "second store at any time from Settings."),
                                          TextStyle::Caption, ColorRole::Secondary, picker)));
    return picker;
}

// Creates the symbol and heading that render fills in, so it must run before the first render.
QWidget* OnboardingView::buildSetupRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("setupRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The symbol is a placeholder and the heading below starts empty; render sets both from the
    // picked store's entry when it makes the row visible.
    m_setupSymbol = new SymbolLabel(QStringLiteral("apple.logo"), ColorRole::Primary, TextStyle::Body, row);
    m_setupHeading = styledLabel(QString(), TextStyle::Callout, ColorRole::Primary, row, QFont::DemiBold);
    m_setupHeading->setObjectName(QStringLiteral("setupHeading"));
    auto* switchStore = new QPushButton(tr("Switch store"), row);
    switchStore->setObjectName(QStringLiteral("switchStoreButton"));
    switchStore->setFlat(true);
    switchStore->setFont(textstyle::font(TextStyle::Caption));
    switchStore->setToolTip(tr("Go back to the picker — your typed values are preserved."));
    // Only hides the form and brings the picker back. The form object lives on, which is what lets
    // typed values survive the switch that the tooltip promises.
    connect(switchStore, &QPushButton::clicked, this, [this] { pickStore(std::nullopt); });
    layout->addWidget(m_setupSymbol);
    layout->addWidget(m_setupHeading);
    layout->addStretch(1);
    layout->addWidget(switchStore);
    return row;
}

QWidget* OnboardingView::buildHints()
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(styledLabel(tr("Get around faster"), TextStyle::Caption, ColorRole::Secondary, block, QFont::Bold));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The same two labels go on the key caps and into the sentence under the hints, so the two
    // places cannot disagree.
    const QString palette = shortcuts::label(shortcuts::commandPalette());
    const QString sheet = shortcuts::label(shortcuts::keyboardShortcuts());
    // Only these two hints follow the pick: render enables, fades and relabels what is in this
    // list. The tour hint is left out of it and so works from the start.
    m_storeHints = {makeHint(tr("Jump anywhere"), palette, notify::openCommandPalette, QStringLiteral("jumpHint")),
                    makeHint(tr("All shortcuts"), sheet, notify::openShortcutsSheet, QStringLiteral("shortcutsHint"))};
    for (PanelButton* hint : std::as_const(m_storeHints))
        row->addWidget(hint, 1);
    PanelButton* tour = makeHint(tr("Workspace tour"), QString(), notify::openGettingStarted, QStringLiteral("tourHint"));
    // render writes tooltips for the store hints alone, so the tour's is set here once.
    tour->setToolTip(tr("Workspace tour"));
    row->addWidget(tour, 1);
    column->addLayout(row);
    column->addWidget(wrapped(styledLabel(tr("%1 and %2 become useful once you connect a store and apps load. "
                                             "Workspace tour works right now.")
                                              .arg(palette, sheet),
                                          TextStyle::Caption2, ColorRole::Tertiary, block)));
    return block;
}

// Makes one hint button that posts the given notification when clicked. It has no parent yet;
// buildHints puts it in a layout, which gives it one. An empty keyCap means a hint without a
// shortcut: no cap is drawn and the accessible name is the label alone.
PanelButton* OnboardingView::makeHint(const QString& label, const QString& keyCap, const QString& notification,
                                      const QString& objectName)
{
    auto* hint = new PanelButton({std::nullopt, 1.0, ColorRole::Secondary, 0.25, 6}, std::nullopt);
    hint->setObjectName(objectName);
    // render reads these two properties back by name, so the names must match there.
    hint->setProperty("hintLabel", label);
    hint->setProperty("hintKeyCap", keyCap);
    hint->setAccessibleName(keyCap.isEmpty() ? label : tr("%1. Shortcut %2.").arg(label, keyCap));
    // Each hint gets the effect at full opacity, and render later changes only its value.
    // setGraphicsEffect hands ownership to the button.
    auto* fade = new QGraphicsOpacityEffect(hint);
    fade->setOpacity(1.0);
    hint->setGraphicsEffect(fade);
    TintedPanel* face = hint->face();
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    row->addWidget(styledLabel(label, TextStyle::Caption, ColorRole::Primary, face, QFont::Medium));
    row->addStretch(1);
    if (!keyCap.isEmpty())
        row->addWidget(keycap::make(keyCap, TextStyle::Caption2, face, true));
    // The lambda copies the notification name, since the reference passed in may not outlive this
    // call while the click comes much later.
    connect(hint, &QPushButton::clicked, this, [notification] { Notifications::center().post(notification); });
    return hint;
}
