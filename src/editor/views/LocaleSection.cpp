/*
 * Shows one locale as a card with a clickable header and a body that opens beneath it. State flows
 * one way: the owner's setters and the push holder's phase go into LocaleSectionModel, its change
 * signal runs render(), and render() draws header and notice from a single Look. Actions flow out
 * as signals for the owner, except a push, which the card starts through the model. The
 * constructor makes every header control that render() may touch before the first signal can
 * arrive. The field editors are made when the card is first opened and kept from then on.
 */
#include "editor/views/LocaleSection.h"

#include "editor/LocaleSectionModel.h"
#include "editor/views/DirtyDot.h"
#include "editor/views/LocaleFieldEditors.h"
#include "editor/views/LocaleFieldStrip.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/holders/PushHolder.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/LocaleFlagLabel.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StillWhileTyping.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"
#include "ui/widgets/WrappingRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared form of the header's push buttons. The fixed size policy lets the flow layout place each
// at its own width.
QPushButton* headerButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFont(textstyle::font(TextStyle::Caption));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click on a control, enabled or not, never reaches the header behind it.
    button->setAttribute(Qt::WA_NoMousePropagation);
    return button;
}

// An empty symbol name clears the icon, which render() uses while a spinner stands in for it.
void showSymbol(QAbstractButton* button, const QString& symbol, ColorRole role = ColorRole::Accent)
{
    button->setIcon(symbol.isEmpty() ? QIcon() : symbols::icon(symbol, role));
}

// The capsule "Out of sync" in the title line.
class OutOfSyncBadge : public QWidget {
public:
    // The texts are fixed, so the badge is built once and render() decides only whether it shows.
    // The tooltip tells what to do, while the accessible name says just what the state is.
    explicit OutOfSyncBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("outOfSyncBadge"));
        setToolTip(LocaleSection::tr("Primary locale was edited after this translation. Use Sync from primary to "
                                     "update."));
        setAccessibleName(LocaleSection::tr("Out of sync with primary"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(5, 1, 5, 1);
        row->setSpacing(3);
        row->addWidget(new SymbolLabel(QStringLiteral("clock.badge.exclamationmark"), ColorRole::Orange,
                                       TextStyle::Caption2, this));
        auto* text = new QLabel(LocaleSection::tr("Out of sync"), this);
        QFont font = textstyle::font(TextStyle::Caption2);
        font.setWeight(QFont::DemiBold);
        text->setFont(font);
        tint::text(text, ColorRole::Orange);
        row->addWidget(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 0.5 pen, so the outline stays inside the widget. A corner radius of
        // half the height rounds the ends fully.
        const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath capsule;
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        QColor orange = colors::color(ColorRole::Orange, palette());
        // Fill and outline share one colour at two strengths, 0.12 and 0.35, and take it from the
        // palette at each paint, so a theme change is followed.
        orange.setAlphaF(0.12f);
        painter.fillPath(capsule, orange);
        orange.setAlphaF(0.35f);
        painter.setPen(QPen(orange, 0.5));
        painter.drawPath(capsule);
    }
};

} // namespace

// The header row: the whole rectangle, padding included, toggles the card; its controls keep their clicks.
class LocaleSection::Header : public QWidget {
public:
    // Strong focus admits both Tab and click, which the keyboard toggle below depends on.
    explicit Header(LocaleSection* card) : QWidget(card), m_card(card)
    {
        setObjectName(QStringLiteral("header"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Filled in by the card's constructor and owned by Qt's parent tree. On Google Play generate,
    // aiSpinner, sync, fillMissing and remove stay null, so code that uses them has to test first.
    SymbolLabel* chevron = nullptr;
    QLabel* name = nullptr;
    SymbolLabel* star = nullptr;
    QWidget* badge = nullptr;
    ElidedLabel* summaryTitle = nullptr;
    QPushButton* generate = nullptr;
    BusySpinner* aiSpinner = nullptr;
    QPushButton* sync = nullptr;
    QPushButton* fillMissing = nullptr;
    DirtyDot* marker = nullptr;
    SymbolLabel* pushCheck = nullptr;
    BusySpinner* pushSpinner = nullptr;
    QLabel* progress = nullptr;
    SymbolLabel* failure = nullptr;
    QToolButton* revert = nullptr;
    QPushButton* push = nullptr;
    QToolButton* remove = nullptr;
    bool pushBlocked = false;  // the form the push button was last drawn in

protected:
    // Tab stops at the header to open or close the card: it shows that it has the focus as the controls do.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FocusRingStyle::drawFocusFrame(painter, *this);
    }
    // Accepting the press makes the header the widget that gets the matching release. QWidget's
    // own handler would ignore the press and pass it on to the card.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // Toggles on release, and only within the header, so a press can still be taken back by
    // dragging out before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit m_card->toggleRequested();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go to the
        // base class, which leaves them unaccepted for the parent to handle.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            emit m_card->toggleRequested();
        else
            QWidget::keyPressEvent(event);
    }

private:
    LocaleSection* m_card;
};

// Builds the whole header and the closed body. The model is a child of the card and so lives as
// long as it; the push holder is held by reference and must outlive the card.
LocaleSection::LocaleSection(AppRecord& app, Localization& localization, PushHolder& pushHolder, QWidget* parent)
    : TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.2, 12}, parent)
    , m_model(new LocaleSectionModel(app, localization, this))
    , m_pushHolder(pushHolder)
    , m_header(new Header(this))
    , m_divider(new QFrame(this))
    , m_body(new QWidget(this))
{
    setObjectName(QStringLiteral("localeSection_") + localization.locale());
    // Preferred, not Maximum: a card whose texts wrap is taller at its real width than its hint, and a hint
    // taken as its greatest height would leave it shorter than its rows and shifted in its column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_header);
    // The member was created as a QFrame in the initializer list, so the cast is valid; the frame
    // calls below need that type.
    auto* line = static_cast<QFrame*>(m_divider);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("divider"));
    // A plain horizontal line is drawn in the palette's WindowText colour, so that role is the one
    // to change for a fainter divider.
    QPalette faint = line->palette();
    QColor separator = colors::color(ColorRole::Secondary, faint);
    separator.setAlphaF(0.25f);
    faint.setColor(QPalette::WindowText, separator);
    line->setPalette(faint);
    column->addWidget(m_divider);
    column->addWidget(m_body);

    // Decides which controls exist at all. On Google Play the AI actions and Remove are never
    // created, rather than created and hidden.
    const bool play = app.storefront() == Storefront::playStore;
    // The card's actions stand beside its name while they fit, else under it: the actions a locale offers (and a
    // push blocked by several fields over their budgets, which names them all) never widen the card past its pane.
    auto* header = new WrappingRow(m_header);
    // The padding belongs to the layout inside the header, not to the card's column, so clicks on
    // it count as clicks on the header.
    header->setContentsMargins(14, 10, 14, 10);
    header->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    header->setLead(row);
    Header& h = *m_header;
    h.chevron = new SymbolLabel(QStringLiteral("chevron.right"), ColorRole::Secondary, TextStyle::Caption, m_header);
    h.chevron->setObjectName(QStringLiteral("chevron"));
    // A fixed width keeps the flag and the name in place when the symbol changes between right and
    // down.
    h.chevron->setFixedWidth(12);
    row->addWidget(h.chevron);
    auto* flag = new LocaleFlagLabel(localization.locale(), m_header);
    flag->setFont(textstyle::font(TextStyle::Title3));
    row->addWidget(flag);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    h.name = new QLabel(m_header);
    h.name->setObjectName(QStringLiteral("nameLabel"));
    // Plain text stops QLabel from guessing at markup in the string.
    h.name->setTextFormat(Qt::PlainText);
    h.name->setFont(textstyle::font(TextStyle::Headline));
    titleLine->addWidget(h.name);
    h.star = new SymbolLabel(QStringLiteral("star.fill"), ColorRole::Yellow, TextStyle::Caption2, m_header);
    h.star->setObjectName(QStringLiteral("primaryStar"));
    h.star->setToolTip(tr("Primary locale"));
    h.star->setAccessibleName(tr("Primary locale"));
    titleLine->addWidget(h.star);
    h.badge = new OutOfSyncBadge(m_header);
    titleLine->addWidget(h.badge);
    auto* code = new QLabel(localization.locale(), m_header);
    code->setObjectName(QStringLiteral("codeLabel"));
    code->setTextFormat(Qt::PlainText);
    code->setFont(textstyle::monospaced(TextStyle::Caption2));
    tint::text(code, ColorRole::Secondary);
    titleLine->addWidget(code);
    titleLine->addStretch(1);
    titleBlock->addLayout(titleLine);
    auto* summary = new QHBoxLayout;
    summary->setSpacing(8);
    // The strip follows the locale by itself, so render() has nothing to do for it.
    summary->addWidget(new LocaleFieldStrip(app.storefront(), localization, m_header));
    h.summaryTitle = new ElidedLabel(QString(), m_header);
    h.summaryTitle->setObjectName(QStringLiteral("summaryTitleLabel"));
    h.summaryTitle->setFont(textstyle::font(TextStyle::Caption));
    tint::text(h.summaryTitle, ColorRole::Secondary);
    summary->addWidget(h.summaryTitle, 1);
    summary->addStretch(0);  // keeps the strip at the leading edge while the title is hidden
    titleBlock->addLayout(summary);
    row->addLayout(titleBlock, 1);
    // Beside the name, the actions go on in rows under one another at the right where they are many: the marker and
    // Revert an edit brings, or a push's progress.
    auto* actions = new QWidget(m_header);
    actions->setObjectName(QStringLiteral("headerActions"));
    auto* actionRow = new FlowLayout(10, actions);
    actionRow->setRowAlignment(Qt::AlignRight);
    // The lead holds chevron, flag and title block; this trail holds all the actions, so they move
    // under the name together when the width runs short.
    header->setTrail(actions);

    // These controls are made under one condition, which lets render() test h.generate alone for
    // the AI group and Remove.
    if (!play) {
        h.generate = headerButton(QStringLiteral("generateButton"), m_header);
        h.generate->setText(tr("Generate"));
        showSymbol(h.generate, QStringLiteral("sparkles"));
        h.generate->setToolTip(tr("Generate a coordinated AI draft of all six metadata fields for this locale, using "
                                  "your app brief as primary context."));
        connect(h.generate, &QPushButton::clicked, this, &LocaleSection::generateDraftRequested);
        actionRow->addWidget(h.generate);
        h.aiSpinner = new BusySpinner(m_header);
        h.aiSpinner->setObjectName(QStringLiteral("aiSpinner"));
        actionRow->addWidget(h.aiSpinner);
        // Sync and Fill missing are both created, but render() shows at most one as the locale's
        // current AI action. Sync's words depend on whether it is running, so they are set there
        // too.
        h.sync = headerButton(QStringLiteral("syncButton"), m_header);
        tint::text(h.sync, ColorRole::Yellow);
        h.sync->setToolTip(tr("Translate primary's pending changes into this locale."));
        connect(h.sync, &QPushButton::clicked, this, &LocaleSection::syncFromPrimaryRequested);
        actionRow->addWidget(h.sync);
        h.fillMissing = headerButton(QStringLiteral("fillMissingButton"), m_header);
        h.fillMissing->setToolTip(tr("Translate primary into this locale and only fill fields that are empty."));
        connect(h.fillMissing, &QPushButton::clicked, this, &LocaleSection::fillMissingRequested);
        actionRow->addWidget(h.fillMissing);
    }

    h.marker = new DirtyDot(m_header);
    h.marker->setObjectName(QStringLiteral("unpushedMarker"));
    h.marker->setFixedSize(8, 8);
    h.marker->setToolTip(tr("Unpushed changes"));
    h.marker->setAccessibleName(tr("Unpushed changes"));
    actionRow->addWidget(h.marker);
    // Stands in for the marker when the locale awaits a push check or has an unfinished removal;
    // render() changes its symbol and colour between the two.
    h.pushCheck = new SymbolLabel(QStringLiteral("arrow.clockwise.icloud"), ColorRole::Secondary, TextStyle::Caption,
                                  m_header);
    h.pushCheck->setObjectName(QStringLiteral("pushCheckSymbol"));
    actionRow->addWidget(h.pushCheck);
    h.pushSpinner = new BusySpinner(m_header);
    h.pushSpinner->setObjectName(QStringLiteral("pushSpinner"));
    actionRow->addWidget(h.pushSpinner);
    h.progress = new QLabel(m_header);
    h.progress->setObjectName(QStringLiteral("pushProgressLabel"));
    h.progress->setFont(textstyle::font(TextStyle::Caption2));
    actionRow->addWidget(h.progress);
    h.failure = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Red, TextStyle::Caption,
                                m_header);
    h.failure->setObjectName(QStringLiteral("pushFailureSymbol"));
    actionRow->addWidget(h.failure);
    h.revert = new QToolButton(m_header);
    h.revert->setObjectName(QStringLiteral("revertButton"));
    h.revert->setText(tr("Revert"));
    h.revert->setAutoRaise(true);
    h.revert->setFont(textstyle::font(TextStyle::Caption));
    h.revert->setAttribute(Qt::WA_NoMousePropagation);
    h.revert->setToolTip(tr("Discard unpushed edits in %1 and restore the last-pushed values.")
                             .arg(localization.locale()));
    connect(h.revert, &QToolButton::clicked, this, &LocaleSection::confirmRevert);
    actionRow->addWidget(h.revert);
    // The marker and Revert come with a card's first edit, a key typed in one of its fields: their room is kept
    // while they are hidden, so that they come without the actions wrapping anew and moving that field.
    for (QWidget* editMark : {static_cast<QWidget*>(h.marker), static_cast<QWidget*>(h.revert)}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back for the flag to
        // take effect.
        QSizePolicy policy = editMark->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        editMark->setSizePolicy(policy);
    }
    // Push keeps the room it takes when a text past its budget holds it back ("Trim Subtitle to push"): a text
    // typed past its budget, or back within it, then changes the button's words alone, never the header's rows and
    // so never where the field being typed in stands.
    auto* pushRoom = new QWidget(m_header);
    pushRoom->setObjectName(QStringLiteral("pushRoom"));
    auto* pushRow = new QHBoxLayout(pushRoom);
    pushRow->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so a button narrower than its reserved room sits at the right end.
    pushRow->addStretch(1);
    h.push = headerButton(QStringLiteral("pushButton"), pushRoom);
    connect(h.push, &QPushButton::clicked, this, &LocaleSection::push);
    pushRow->addWidget(h.push);
    // The icon goes on before measuring because the size hint includes it; without it the reserved
    // room would come out too narrow for the blocked form.
    showSymbol(h.push, QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange);
    int blockedWidth = 0;
    // Tries each blocked text on the real button and keeps the greatest width. If three texts
    // measured 120, 180 and 150, the room would be 180. The last text stays on the button until
    // render() replaces it.
    for (const QString& text : LocaleSectionModel::blockedPushTexts(app.storefront())) {
        h.push->setText(text);
        blockedWidth = std::max(blockedWidth, h.push->sizeHint().width());
    }
    // The null icon also tells render() that the button has not been drawn yet. pushBlocked starts
    // as false, so for a locale that isn't blocked the comparison alone would see no change and
    // leave the button without a symbol.
    h.push->setIcon(QIcon());  // drawn by render() for what the locale holds
    pushRoom->setMinimumWidth(blockedWidth);
    actionRow->addWidget(pushRoom);
    if (!play) {
        h.remove = new QToolButton(m_header);
        h.remove->setObjectName(QStringLiteral("removeButton"));
        h.remove->setIcon(symbols::icon(QStringLiteral("trash"), ColorRole::Red));
        h.remove->setAutoRaise(true);
        h.remove->setAttribute(Qt::WA_NoMousePropagation);
        connect(h.remove, &QToolButton::clicked, this, &LocaleSection::removeRequested);
        actionRow->addWidget(h.remove);
    }

    // Must come before the connections and the first render(), which writes to the notice made
    // here.
    buildBody();
    connect(m_model, &LocaleSectionModel::changed, this, &LocaleSection::render);
    connect(&m_pushHolder, &PublishedHolderBase::changed, this, &LocaleSection::followPushPhase);
    // Takes over the holder's present phase, so a card made while a push is already running shows
    // it at once instead of waiting for the next change.
    followPushPhase();
    setExpanded(false);
    render();
}

LocaleSection::~LocaleSection() = default;

Localization& LocaleSection::localization() const
{
    return m_model->localization();
}

// Makes the out-of-sync notice alone. The field editors are added under it by setExpanded(), which
// keeps a long list of closed cards cheap to build.
void LocaleSection::buildBody()
{
    auto* content = new QVBoxLayout(m_body);
    content->setContentsMargins(14, 14, 14, 14);
    content->setSpacing(16);
    auto* notice = new Banner({ColorRole::Yellow, 0.12, ColorRole::Yellow, 0.4, 6}, m_body);
    notice->setObjectName(QStringLiteral("outOfSyncNotice"));
    notice->setPadding(QMargins(10, 10, 10, 10), 8);
    notice->setSymbolStyle(TextStyle::Body);
    notice->setTextRole(ColorRole::Secondary);
    notice->setMaxLines(0);  // the program's own words, shown whole
    // The text is left empty here because it names the primary locale, which can change; render()
    // fills it in.
    notice->setMessage(QStringLiteral("clock.badge.exclamationmark"), QString(), ColorRole::Orange);
    notice->textLabel()->setObjectName(QStringLiteral("outOfSyncNoticeText"));
    // The notice's spinner and button are made together or not at all, so a test of m_noticeSync
    // covers both. On Google Play the notice has its text but no action.
    if (m_model->app().storefront() != Storefront::playStore) {
        m_noticeSpinner = new BusySpinner(notice);
        m_noticeSpinner->setObjectName(QStringLiteral("noticeSyncSpinner"));
        notice->addAction(m_noticeSpinner, Qt::AlignVCenter);
        m_noticeSync = new QPushButton(notice);
        m_noticeSync->setObjectName(QStringLiteral("noticeSyncButton"));
        m_noticeSync->setFont(textstyle::font(TextStyle::Caption));
        m_noticeSync->setToolTip(
            tr("Translate primary's pending changes into this locale and apply only those fields."));
        tint::prominent(m_noticeSync);
        connect(m_noticeSync, &QPushButton::clicked, this, &LocaleSection::syncFromPrimaryRequested);
        notice->addAction(m_noticeSync, Qt::AlignVCenter);
    }
    m_notice = notice;
    content->addWidget(notice);
}

// The first opening creates the editors and forwards their signals. Closing merely hides the body,
// so a later opening finds the same widgets again. Calling it with the state the card already has
// is harmless.
void LocaleSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    if (expanded && !m_fields) {
        m_fields = new LocaleFieldEditors(*m_model, m_body);
        connect(m_fields, &LocaleFieldEditors::propagateRequested, this, &LocaleSection::propagateRequested);
        connect(m_fields, &LocaleFieldEditors::optimizerRequested, this, &LocaleSection::optimizerRequested);
        m_body->layout()->addWidget(m_fields);
    }
    m_divider->setVisible(expanded);
    m_body->setVisible(expanded);
    // The chevron, the header's accessible name and the summary title depend on m_expanded, which
    // isn't part of the model, so no change signal would redraw them.
    render();
}

// Does nothing on Google Play, where there is no such button. Whether the button shows is a
// separate matter, settled by render().
void LocaleSection::setRemoveEnabled(bool enabled)
{
    if (m_header->remove)
        m_header->remove->setEnabled(enabled);
}

// Like setRemoveEnabled(), does nothing where the button doesn't exist. render() never sets this
// button's enabled state, so the value given here holds until the next call.
void LocaleSection::setGenerateEnabled(bool enabled)
{
    if (m_header->generate)
        m_header->generate->setEnabled(enabled);
}

// The state goes to the model instead of the widgets, so header and notice are drawn from the same
// Look and can't disagree about a running sync.
void LocaleSection::setSyncingFromPrimary(bool syncing)
{
    m_model->setSyncingFromPrimary(syncing);
}

void LocaleSection::setFillingMissing(bool filling)
{
    m_model->setFillingMissing(filling);
}

// Reaches the field editors as well: they read the running field and its progress text from the
// same model in their refresh().
void LocaleSection::setPropagation(std::optional<AIField> field, std::optional<QString> progress)
{
    m_model->setPropagation(field, std::move(progress));
}

// Copies the holder's phase into the model, so that render() needs the model alone.
void LocaleSection::followPushPhase()
{
    m_model->setPushPhase(m_pushHolder.phase());
}

// The service has to be ensured before it is fetched on the last line. A locale without a context
// skips that step, and the model is handed whatever the holder has at that moment.
void LocaleSection::push()
{
    if (ModelContext* context = localization().context())
        m_pushHolder.ensureService(*context);
    m_model->push(m_pushHolder.sharedService());
}

// Asks first and changes nothing itself: the edits are discarded by whoever handles
// revertRequested. The texts come from a Look taken when the dialog opens.
void LocaleSection::confirmRevert()
{
    const LocaleSectionModel::Look look = m_model->look();
    auto* dialog = new QMessageBox(QMessageBox::Warning, tr("Discard unpushed edits in %1?").arg(look.code),
                                   tr("Discard unpushed edits in %1?").arg(look.code), QMessageBox::NoButton, this);
    dialog->setObjectName(QStringLiteral("revertDialog"));
    dialog->setInformativeText(tr("This restores the last values you pushed to %1 and can't be undone.")
                                   .arg(look.storeName));
    QPushButton* keep = dialog->addButton(tr("Keep editing"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditingButton"));
    QPushButton* discard = dialog->addButton(tr("Discard edits"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardEditsButton"));
    // Escape means keeping the edits, and the same button is marked as the default, so dismissing
    // the dialog by keyboard doesn't lose work.
    dialog->setEscapeButton(keep);
    SheetPresenter::markDefault(keep);
    // Only the discard button leads to the signal. The card is the connection's context, so
    // nothing is called once the card is gone.
    connect(dialog, &QMessageBox::buttonClicked, this, [this, discard](QAbstractButton* clicked) {
        if (clicked == discard)
            emit revertRequested();
    });
    SheetPresenter::of(this).present(dialog);
}

// Redraws everything that varies from one Look. It runs on each model change, including those
// brought by typing, so it must not move the body: parts that come and go with an edit keep their
// room or are switched through stillwhiletyping.
void LocaleSection::render()
{
    const LocaleSectionModel::Look look = m_model->look();
    Header& h = *m_header;
    h.chevron->setSymbol(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    h.name->setText(look.englishName);
    // The header opens and closes the card; a screen reader says which way, for which locale.
    accessibility::setName(h, m_expanded ? tr("Collapse %1").arg(look.englishName)
                                         : tr("Expand %1").arg(look.englishName));
    h.star->setVisible(look.isPrimary);
    // Typing in the card settles whether it is out of sync: the badge, in the title line, keeps its room meanwhile.
    stillwhiletyping::setVisible(*h.badge, *m_body, look.isOutOfSync);
    h.summaryTitle->setText(look.summaryTitle);
    // An open card shows the title in its own input, so the summary is for the closed card.
    h.summaryTitle->setVisible(!m_expanded);

    if (h.generate) {
        accessibility::setName(*h.generate, tr("Generate AI draft for %1").arg(look.englishName));
        // aiAction holds one value, so sync and fill are never both true; both are false when the
        // locale offers neither.
        const bool sync = look.aiAction == LocaleSectionModel::AIAction::sync;
        const bool fill = look.aiAction == LocaleSectionModel::AIAction::fillMissing;
        // Typing in the card settles whether it is out of sync: the button that goes keeps its room meanwhile.
        stillwhiletyping::setVisible(*h.sync, *m_body, sync);
        stillwhiletyping::setVisible(*h.fillMissing, *m_body, fill);
        // One spinner serves both actions, and shows just while the offered one is running.
        h.aiSpinner->setVisible((sync || fill) && look.aiActionBusy);
        // Both buttons take the same flag, which matters for the visible one alone.
        h.sync->setEnabled(look.aiActionEnabled);
        h.fillMissing->setEnabled(look.aiActionEnabled);
        // While a sync runs, the button reads "Syncing…" and loses its icon, with the spinner
        // beside it. Checking sync as well as the busy flag keeps a running fill from relabelling
        // this button.
        h.sync->setText(sync && look.aiActionBusy ? tr("Syncing…") : tr("Sync"));
        showSymbol(h.sync, sync && look.aiActionBusy ? QString() : QStringLiteral("arrow.triangle.2.circlepath"),
                   ColorRole::Yellow);
        h.fillMissing->setText(fill && look.aiActionBusy ? tr("Filling…") : tr("Fill missing"));
        showSymbol(h.fillMissing, fill && look.aiActionBusy ? QString() : QStringLiteral("square.and.pencil"));
        h.remove->setVisible(look.showsRemove);
        h.remove->setToolTip(look.removeToolTip);
        accessibility::setName(*h.remove, tr("Remove %1").arg(look.englishName));
    }

    // The marker and the push-check symbol exclude each other. A dirty locale that awaits its
    // check shows the symbol and not the dot, although it still has unpushed edits.
    h.marker->setVisible(look.isDirty && !look.awaitsPushCheck && !look.removalUnfinished);
    h.pushCheck->setVisible(look.awaitsPushCheck || look.removalUnfinished);
    // An unfinished removal takes precedence when both conditions hold: the red trash is shown
    // instead of the grey cloud.
    h.pushCheck->setSymbol(look.removalUnfinished ? QStringLiteral("trash") : QStringLiteral("arrow.clockwise.icloud"));
    h.pushCheck->setRole(look.removalUnfinished ? ColorRole::Red : ColorRole::Secondary);
    h.pushCheck->setToolTip(plainToolTip(look.pushCheckToolTip));
    accessibility::setName(*h.pushCheck, look.pushCheckName);
    h.pushSpinner->setVisible(look.isPushRunning);
    h.progress->setVisible(look.isPushRunning);
    h.progress->setText(look.pushProgress);
    h.failure->setVisible(look.pushFailure.has_value());
    // Without a failure the tooltip and the name are cleared, so the hidden symbol doesn't keep
    // the words of an earlier one.
    h.failure->setToolTip(plainToolTip(look.pushFailure.value_or(QString())));
    accessibility::setName(*h.failure, look.pushFailure.value_or(QString()));
    h.revert->setVisible(look.showsRevert);
    h.revert->setEnabled(look.revertEnabled);

    h.push->setText(look.pushText);
    h.push->setEnabled(look.pushEnabled);
    h.push->setToolTip(look.pushToolTip);
    // The model may supply fuller words for a screen reader; when it gives none, the visible text
    // is used.
    accessibility::setName(*h.push, look.pushAccessibleText.isEmpty() ? look.pushText : look.pushAccessibleText);
    // Icon and tint are renewed when the button changes form, or on the first drawing, and not at
    // every keystroke. Going from allowed to blocked, for example, turns the cloud into an orange
    // triangle once, and later renders in that state skip this block.
    if (look.pushBlocked != h.pushBlocked || h.push->icon().isNull()) {
        h.pushBlocked = look.pushBlocked;
        showSymbol(h.push, look.pushBlocked ? QStringLiteral("exclamationmark.triangle.fill")
                                            : QStringLiteral("icloud.and.arrow.up"),
                   look.pushBlocked ? ColorRole::Orange : ColorRole::Accent);
        tint::text(h.push, look.pushBlocked ? ColorRole::Orange : ColorRole::Primary);
    }

    // The notice stands directly above the fields, so if it came or went at once during typing,
    // the input in use would shift.
    stillwhiletyping::setVisible(*m_notice, *m_body, look.isOutOfSync);
    m_notice->setText(tr("Primary locale (%1) was edited after this translation. It may be out of sync — sync "
                             "to update.")
                              .arg(m_model->app().primaryLocale()));
    // Null on Google Play. The busy flag is the notice's own and separate from aiActionBusy, which
    // drives the header's buttons.
    if (m_noticeSync) {
        const bool busy = look.noticeSyncBusy;
        m_noticeSync->setEnabled(!busy);
        m_noticeSync->setText(busy ? tr("Syncing…") : tr("Sync from primary"));
        m_noticeSpinner->setVisible(busy);
    }
    // Compares with the panel's current look, reached through this-> because the local variable
    // hides the function of the same name. Border role and opacity are the parts that vary; the
    // missing fill and the radius of 12 repeat the constructor's values and have to be kept equal
    // to them.
    if (look.border != this->look().border || look.borderOpacity != this->look().borderOpacity)
        setLook({std::nullopt, 1.0, look.border, look.borderOpacity, 12});
}
