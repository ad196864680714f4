/*
 * Draws a PrePushReview and passes on its plan when the user presses Push. The constructor builds
 * the fixed frame once; render() fills in whatever depends on m_review and runs again when the
 * app's locales or the findings of a push check change. While the app exists, those handlers
 * replace m_review before they render, so the cards, the state of the Push button and the plan
 * that confirm() emits all come from one review object. Leaving for the editor goes through
 * openInEditor(), which writes the navigation model and then rejects the dialog.
 */
#include "review/views/PrePushReviewSheet.h"

#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"
#include "sync/push/PushService.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/StyledLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QSize kPrePushReviewMinimumSize{600, 440};
constexpr QSize kPrePushReviewIdealSize{800, 620};
constexpr int kLabelWidth = 90;
// Both tags get the same width, so the difference in length between the two words does not shift
// the texts beside them.
constexpr int kTagWidth = 36;

// Returns the label it was given, so a styledLabel() call can be wrapped in place, inside an
// addWidget() or an initializer such as m_footer's.
QLabel* wrappingReviewLabel(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

// "Was" or "Now": the symbol, the tag and the value, "(empty)" for an empty text.
QWidget* valueRow(const QString& symbol, ColorRole role, const QString& tag, const QString& shown, const QString& name,
                  QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SymbolLabel(symbol, role, TextStyle::Caption, row), 0, Qt::AlignTop);
    auto* tagLabel = styledLabel(tag + u':', TextStyle::Caption2, role, row, QFont::Bold);
    tagLabel->setFixedWidth(kTagWidth);
    layout->addWidget(tagLabel, 0, Qt::AlignTop);
    // Tested on the text as it came, before it is wrapped in its isolate: the wrapped text may
    // hold marks even when there is nothing between them.
    const bool empty = shown.isEmpty();
    // Each value in its own direction isolate: a right-to-left text, or one that ends inside an override, never
    // reorders what is shown after it.
    const QString value = text::isolated(shown);
    // The placeholder is drawn in the tertiary colour, which tells it from a listing text that
    // really reads "(empty)".
    auto* valueLabel = wrappingReviewLabel(
        styledLabel(empty ? QCoreApplication::translate("PrePushReviewSheet", "(empty)") : value, TextStyle::Callout,
                    empty ? ColorRole::Tertiary : ColorRole::Primary, row));
    valueLabel->setObjectName(name);
    // Lets the user copy a text out of the review. For a QLabel these flags give focus on a click
    // but no tab stop, so Tab does not halt at every value.
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The tag is a label of its own, which a screen reader would not connect with the value, so
    // the value's name repeats it: a cleared text is announced as "Now: empty".
    valueLabel->setAccessibleName(tag + QStringLiteral(": ")
                                  + (empty ? QCoreApplication::translate("PrePushReviewSheet", "empty") : value));
    layout->addWidget(valueLabel, 1);
    return row;
}

} // namespace

// m_review is built from m_only, not from `only`, which has been moved from by then; this needs
// m_only to be declared before m_review in the class. m_only is kept because each later rebuild of
// the review needs the same narrowing.
PrePushReviewSheet::PrePushReviewSheet(AppRecord& app, AppNavigationModel& nav, QList<const Localization*> only,
                                       QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_nav(nav)
    , m_only(std::move(only))
    , m_review(app, m_only)
    , m_scope(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this))
    , m_bannerSlot(new QVBoxLayout)
    , m_scroll(new QScrollArea(this))
    , m_footer(wrappingReviewLabel(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this)))
    , m_push(new QPushButton(this))
{
    setObjectName(QStringLiteral("prePushReviewSheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kPrePushReviewMinimumSize);
    resize(kPrePushReviewIdealSize);
    // The title, the intro and the store's name on the button are read from the review only here.
    // render() does not refresh them, so a text that changes with the locales belongs there
    // instead.
    setWindowTitle(m_review.title());

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(1);
    header->addWidget(styledLabel(m_review.title(), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    header->addSpacing(1);
    header->addWidget(wrappingReviewLabel(styledLabel(m_review.intro(), TextStyle::Callout, ColorRole::Primary, this)));
    m_scope->setObjectName(QStringLiteral("scopeLabel"));
    header->addWidget(m_scope);

    m_scroll->setObjectName(QStringLiteral("reviewScroll"));
    // Tab stops here so the keyboard can scroll the cards, which have no controls of their own.
    m_scroll->setAccessibleName(tr("Changes to push"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Without margins or spacing the slot takes no height while it holds no banner, and the cards
    // begin right under the header's divider.
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    m_bannerSlot->setSpacing(0);

    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_push->setObjectName(QStringLiteral("pushButton"));
    m_push->setText(tr("Push to %1").arg(m_review.storeName()));
    tint::prominent(m_push);
    connect(m_push, &QPushButton::clicked, this, &PrePushReviewSheet::confirm);
    m_footer->setObjectName(QStringLiteral("footerNote"));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addWidget(m_footer, 1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_push);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addLayout(m_bannerSlot);
    column->addWidget(m_scroll, 1);
    column->addWidget(horizontalDivider(this));
    column->addLayout(footer);

    // Every list follows the app's locales while the sheet is open.
    auto* watch = new RecordWatch(app, RecordType::Localization, FieldSet::all(), this);
    // The review is replaced as a whole, and its old plan goes with it, so Push hands on what
    // render() has just drawn. Once the app is deleted its texts are no longer read: the last
    // review stays and is drawn again.
    connect(watch, &RecordWatch::changed, this, [this] {
        if (!m_app.isDeleted())
            m_review = PrePushReview(m_app, m_only);
        render();
    });
    // A push that starts or ends changes whether Push may be pressed, not what there is to review,
    // so only the button is redrawn and the cards keep their widgets. The signal is shared by all
    // apps, hence the comparison of ids.
    connect(&PushRuns::shared(), &PushRuns::changed, this, [this](const QString& appAscId) {
        if (!m_app.isDeleted() && m_app.ascId() == appAscId)
            renderPushButton();
    });
    // What a check of the app found out changes what the note of its locales not confirmed says.
    connect(&PushCheckEvents::shared(), &PushCheckEvents::changed, this, [this](const QString& appAscId) {
        if (m_app.isDeleted() || m_app.ascId() != appAscId)
            return;
        // Unlike the start or end of a push, a check can change the notes, so both the review and
        // the widgets are made anew.
        m_review = PrePushReview(m_app, m_only);
        render();
    });
    // The first fill: until here the scope line, the banner slot, the scroll area and the footer
    // note are empty.
    render();
}

PrePushReviewSheet::~PrePushReviewSheet() = default;

// Makes the banners and the content from scratch out of m_review, keeping no widget of the last
// round but the fixed frame. Call it after m_review has been replaced. The tab order is set near
// the end because it needs the new jump rows and the new content to exist.
void PrePushReviewSheet::render()
{
    m_scope->setText(m_review.scopeLine());
    // The old banners leave the sheet at once but are freed later. The first half keeps their rows
    // out of the tab order collected below; the second means a row is not destroyed while its own
    // click may still be on the stack.
    clearLayout(m_bannerSlot, WidgetDisposal::detachAndDeleteLater);
    if (!m_review.overLimitFields().isEmpty()) {
        m_bannerSlot->addWidget(buildBanner(QStringLiteral("overLimit"), m_review.overLimitMessage(),
                                            m_review.overLimitByLocale(),
                                            tr("Open this locale in the metadata editor to trim the over-limit "
                                               "field(s).")));
        m_bannerSlot->addWidget(horizontalDivider(this));
    }
    // Independent of the banner above. A locale listed by both gets a row in each, and each row
    // carries only the fields of its own banner to the editor.
    if (!m_review.notWebAddressFields().isEmpty()) {
        m_bannerSlot->addWidget(buildBanner(QStringLiteral("notWebAddress"), m_review.notWebAddressMessage(),
                                            m_review.notWebAddressByLocale(),
                                            tr("Open this locale in the metadata editor to correct each field "
                                               "that isn't a web address.")));
        m_bannerSlot->addWidget(horizontalDivider(this));
    }

    // The locales left out of the push, and why: a change not confirmed, a removal not finished.
    const struct {
        QString note;
        const char* name;
        const char* symbol;
    } leftOut[] = {{m_review.unconfirmedNote(), "unconfirmedBanner", "arrow.clockwise.icloud"},
                   {m_review.partlyRemovedNote(), "partlyRemovedBanner", "trash"}};
    for (const auto& left : leftOut) {
        // An empty note means there is nothing of that kind to tell. The banner and its divider
        // are skipped together, so no stray line is left behind.
        if (left.note.isEmpty())
            continue;
        // Grey and without jump rows, unlike the red banners: these only tell what the push leaves
        // out.
        auto* banner = new Banner({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0, 0}, this);
        banner->setObjectName(QString::fromLatin1(left.name));
        banner->setPadding(QMargins(12, 12, 12, 12), 10);
        banner->setSymbolStyle(TextStyle::Body);
        banner->setTextStyle(TextStyle::Callout);
        banner->setTextRole(ColorRole::Primary);
        banner->setMessage(QString::fromLatin1(left.symbol), left.note, ColorRole::Secondary);
        m_bannerSlot->addWidget(banner);
        m_bannerSlot->addWidget(horizontalDivider(this));
    }

    // Either the empty panel or the column of cards. Both are made without a parent, since
    // setWidget() takes ownership. The banners above do not depend on this choice, so a note on
    // locales left out can stand over "Nothing to push".
    QWidget* content = nullptr;
    if (m_review.cards().isEmpty()) {
        auto* empty = new EmptyStatePanel(QStringLiteral("checkmark.seal.fill"), tr("Nothing to push"),
                                          m_review.nothingToPushDescription());
        empty->setObjectName(QStringLiteral("nothingToPushPanel"));
        content = empty;
    } else {
        content = new QWidget;
        auto* cards = new QVBoxLayout(content);
        cards->setContentsMargins(16, 16, 16, 16);
        cards->setSpacing(12);
        for (const PrePushReview::Card& card : m_review.cards())
            cards->addWidget(buildCard(card));
        // Takes the spare height, so that one or two cards stay at the top at their own height
        // instead of being stretched over the whole area.
        cards->addStretch(1);
    }
    m_scroll->setWidget(content);  // deletes the content before
    // Tab as drawn: the banners' locales (made just now), the cards, Cancel, then Push (made before Cancel).
    QList<QWidget*> order = focuschain::stopsIn(this);
    // Takes out the scroll area, its content and the two buttons, which are appended again in the
    // order they are drawn; what remains are the stops in the banners. With one banner of two rows
    // and cards without stops, the result is row, row, scroll area, Cancel, Push.
    order.removeIf([this](QWidget* stop) { return stop == m_scroll || stop == m_cancel || stop == m_push
                                                  || m_scroll->isAncestorOf(stop); });
    order << m_scroll << focuschain::stopsIn(content) << m_cancel << m_push;
    // order.first() is valid even without banners, because the scroll area and both buttons have
    // been appended by now; the scroll area then comes first.
    focuschain::placeAfter(order.first(), order.mid(1));

    m_footer->setText(m_review.footerNote());
    renderPushButton();
}

void PrePushReviewSheet::renderPushButton()
{
    // Pressed while a push of the app runs, the reviewed push would wait for it; the button waits instead.
    const bool pushing = !m_app.isDeleted() && PushService::isPushing(&m_app);
    // The two conditions come from different places: canPush() judges the reviewed texts,
    // `pushing` the app's state at this moment. While a push runs, the tooltip gives that as the
    // reason, even if the texts would hold the button back too.
    m_push->setEnabled(m_review.canPush() && !pushing);
    m_push->setToolTip(pushing ? tr("A push of this app is under way; push these changes once it has ended.")
                               : m_review.pushToolTip());
}

// Serves both red banners, so `groups` holds over-limit fields in one case and fields that are no
// web address in the other. `kind` goes only into object names: "overLimit" gives
// "overLimitBanner" and "overLimitMessage".
QWidget* PrePushReviewSheet::buildBanner(const QString& kind, const QString& text,
                                         const QList<PrePushReview::OverLimitGroup>& groups, const QString& rowTip)
{
    auto* banner = new Banner({ColorRole::Red, 0.08, ColorRole::Red, 0, 0}, this);
    banner->setObjectName(kind + QStringLiteral("Banner"));
    banner->setPadding(QMargins(12, 12, 12, 12), 10);
    banner->setSymbolStyle(TextStyle::Body);
    banner->setTextStyle(TextStyle::Callout, QFont::Bold);
    banner->setTextRole(ColorRole::Primary);
    banner->setMessage(QStringLiteral("xmark.octagon.fill"), text, ColorRole::Red);
    banner->textLabel()->setObjectName(kind + QStringLiteral("Message"));
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 4, 0, 0);
    rows->setSpacing(4);
    for (const PrePushReview::OverLimitGroup& group : groups)
        rows->addWidget(buildJumpRow(group, rowTip));
    banner->addDetail(rows);
    return banner;
}

// The whole row is one button: the labels sit on the button's face and have no actions of their
// own. The object name ends in the locale, which tells the rows of one banner apart.
QWidget* PrePushReviewSheet::buildJumpRow(const PrePushReview::OverLimitGroup& group, const QString& tip)
{
    auto* button = new PanelButton({ColorRole::Red, 0.10, ColorRole::Red, 0.30, 6}, std::nullopt, this);
    button->setObjectName(QStringLiteral("jumpRow:") + group.locale);
    button->setToolTip(tip);
    TintedPanel* panel = button->face();
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(styledLabel(localeflag::flagEmoji(group.locale), TextStyle::Caption, ColorRole::Primary, panel));
    row->addWidget(styledLabel(localenames::englishName(group.locale), TextStyle::Caption, ColorRole::Primary, panel,
                               QFont::Bold));
    auto* code = styledLabel(group.locale, TextStyle::Caption2, ColorRole::Secondary, panel);
    code->setFont(textstyle::monospaced(TextStyle::Caption2));
    row->addWidget(code);
    row->addWidget(styledLabel(QStringLiteral("\u00B7"), TextStyle::Caption, ColorRole::Secondary, panel));
    auto* fields = styledLabel(group.fields.join(QStringLiteral(", ")), TextStyle::Caption, ColorRole::Secondary, panel);
    fields->setObjectName(QStringLiteral("jumpFields"));
    row->addWidget(fields);
    row->addStretch(1);
    row->addWidget(new SymbolLabel(QStringLiteral("arrow.up.right.square"), ColorRole::Secondary, TextStyle::Caption2,
                                   panel));
    // The locale and the fields are copied into the handler. `group` is a reference into the list
    // the banner was built from, and the button outlives that list.
    connect(button, &QPushButton::clicked, this,
            [this, locale = group.locale, list = group.fields] { openInEditor(locale, list); });
    return button;
}

// A card shows the review's data as it was when the card was made and is never updated; a change
// reaches the screen by render() making new cards. The panel starts without a parent and gets one
// when render() adds it to the column.
QWidget* PrePushReviewSheet::buildCard(const PrePushReview::Card& card)
{
    auto* panel = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.20, 10});
    panel->setObjectName(QStringLiteral("localeCard:") + card.locale);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(styledLabel(card.flag, TextStyle::Body, ColorRole::Primary, panel));
    header->addWidget(styledLabel(card.displayName, TextStyle::Headline, ColorRole::Primary, panel));
    auto* code = styledLabel(card.locale, TextStyle::Caption, ColorRole::Secondary, panel);
    code->setFont(textstyle::monospaced(TextStyle::Caption));
    header->addWidget(code);
    if (card.isPrimary)
        header->addWidget(new SymbolLabel(QStringLiteral("star.fill"), ColorRole::Yellow, TextStyle::Caption2, panel));
    header->addStretch(1);
    // Each card gets exactly one of the two badges. This one is a container of a symbol and a
    // text, and its tooltip shows over both, since Qt passes a tooltip request on to the parent
    // when a child has none.
    if (card.outOfSync) {
        auto* badge = new QWidget(panel);
        badge->setObjectName(QStringLiteral("outOfSyncBadge"));
        badge->setToolTip(m_review.outOfSyncToolTip());
        auto* badgeRow = new QHBoxLayout(badge);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        badgeRow->setSpacing(4);
        badgeRow->addWidget(new SymbolLabel(QStringLiteral("arrow.triangle.2.circlepath.circle"), ColorRole::Orange,
                                            TextStyle::Caption, badge));
        badgeRow->addWidget(styledLabel(tr("Out of sync"), TextStyle::Caption, ColorRole::Orange, badge));
        header->addWidget(badge);
    } else {
        auto* fresh = styledLabel(tr("Fresh"), TextStyle::Caption, ColorRole::Secondary, panel);
        fresh->setObjectName(QStringLiteral("freshBadge"));
        fresh->setToolTip(tr("This locale's translation was updated after the primary locale was last edited."));
        header->addWidget(fresh);
    }
    column->addLayout(header);
    for (const PrePushReview::Block& block : card.blocks)
        column->addWidget(buildBlock(block));
    return panel;
}

QWidget* PrePushReviewSheet::buildBlock(const PrePushReview::Block& block)
{
    auto* panel = new TintedPanel({ColorRole::Secondary, 0.06, ColorRole::Secondary, 0, 6});
    panel->setObjectName(QStringLiteral("fieldBlock:") + block.field.label);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    auto* labelRow = new QHBoxLayout;
    auto* label = styledLabel(block.field.label, TextStyle::Caption, ColorRole::Primary, panel, QFont::Bold);
    // A minimum and not a fixed width: short labels take 90 pixels, a longer one grows instead of
    // being cut off.
    label->setMinimumWidth(kLabelWidth);
    labelRow->addWidget(label);
    labelRow->addStretch(1);
    // A web address has no budget, so no counter.
    if (block.field.limit > 0) {
        // The count is the review's own. Counting the value label's text instead would take in the
        // direction marks that valueRow() puts around it.
        auto* counter = new CharacterCounter(block.count, block.field.limit, block.graphemes, panel);
        counter->setObjectName(QStringLiteral("counter"));
        labelRow->addWidget(counter);
    }
    column->addLayout(labelRow);
    // Both rows are made even when one text is empty; valueRow() then writes "(empty)", so a text
    // that is new or removed still reads as a change from one state to the other.
    column->addWidget(valueRow(QStringLiteral("arrow.uturn.backward.circle.fill"), ColorRole::Red, tr("Was"),
                               block.shownWas(), QStringLiteral("wasValue"), panel));
    column->addWidget(valueRow(QStringLiteral("checkmark.circle.fill"), ColorRole::Green, tr("Now"),
                               block.shownNow(), QStringLiteral("nowValue"), panel));
    // Depends on the review's flag alone: an empty "Now" does not bring up the note by itself.
    if (block.clearsStoreText) {
        auto* clears = wrappingReviewLabel(styledLabel(m_review.clearsNote(), TextStyle::Caption, ColorRole::Orange,
                                                       panel));
        clears->setObjectName(QStringLiteral("clearsNote"));
        column->addWidget(clears);
    }
    return panel;
}

// All four values are written before reject(), so whatever reacts to the closing already finds
// them in the navigation model. The last two prepare the way back: that the review is to be
// resumed, and for which fields. `confirmed` is not emitted, so nothing is pushed.
void PrePushReviewSheet::openInEditor(const QString& locale, const QStringList& fields)
{
    m_nav.setActiveView(AppView::markets);
    m_nav.setPendingLocale(locale);
    m_nav.setResumePushReview(true);
    m_nav.setResumePushReviewFields(fields);
    reject();
}

void PrePushReviewSheet::confirm()
{
    // Asked again here, so that the plan does not leave the sheet on the strength of the button's
    // state alone.
    if (!m_review.canPush())
        return;
    // Emitted before accept(), while the sheet and its review still stand, so a directly connected
    // slot gets the plan of the review that was last drawn.
    emit confirmed(m_review.plan());
    accept();
}
