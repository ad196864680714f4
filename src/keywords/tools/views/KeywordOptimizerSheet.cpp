/*
 * Shows a proposed keyword field beside the current one and lets the user apply it or take it
 * back. The constructor lays out a header, a two-page stack and a footer but leaves their changing
 * parts blank; the show event triggers the first computation. From then on Recompute, Apply and
 * Undo follow one path: the slot calls the session, which holds the plan and the applied state,
 * and render() redraws from what the session then answers. The widgets keep no state of their own,
 * so a session call without a render() after it would leave the screen stale.
 */
#include "keywords/tools/views/KeywordOptimizerSheet.h"

#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/Chip.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A small pill in one colour: a symbol (optional) and a text.
QWidget* pill(const QString& symbol, const QString& text, ColorRole role, QWidget* parent, bool monospaced = false,
              const QString& toolTip = {})
{
    // The role tints the fill and the outline in both variants. A monospaced pill draws its text
    // in the primary colour at normal weight, so there only the box and any symbol carry the role;
    // otherwise the text is bold and takes the role's colour too.
    ChipLook look;
    look.role = role;
    look.fillOpacity = 0.1;
    look.strokeOpacity = 0.35;
    look.strokeWidth = 0.5;
    look.radius = 5;
    look.padding = {6, 2, 6, 2};
    ShapeBox* box = chip::box(look, parent);
    if (!symbol.isEmpty())
        chip::addSymbol(box, symbol, role, TextStyle::Caption);
    QLabel* label = chip::addText(box, text, monospaced ? ColorRole::Primary : role, TextStyle::Caption,
                                  monospaced ? QFont::Normal : QFont::Bold);
    if (monospaced)
        label->setFont(textstyle::monospaced(label->font()));
    box->setToolTip(toolTip);
    return box;
}

// The fixed-width face is derived from the font that styledLabel() has already set, so the label
// keeps the Caption size. Setting the font first would let the style replace it.
QLabel* monoLabel(const QString& text, ColorRole role, QWidget* parent)
{
    QLabel* label = styledLabel(text, TextStyle::Caption, role, parent);
    label->setFont(textstyle::monospaced(label->font()));
    return label;
}

} // namespace

// The app, the localization and the navigation model are held by reference and must outlive the
// sheet. The session is a member built from the same app and localization, so its plan and its
// undo state go when the sheet does.
KeywordOptimizerSheet::KeywordOptimizerSheet(AppRecord& app, Localization& localization, ModelContext& context,
                                             AppNavigationModel& nav, QWidget* parent)
    : QDialog(parent), m_app(app), m_localization(localization), m_nav(nav), m_session(app, localization, context)
{
    setObjectName(QStringLiteral("keywordOptimizerSheet"));
    setWindowTitle(tr("Auto-optimize keywords"));
    setMinimumSize(540, 400);
    resize(760, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(horizontalDivider(this));

    m_body = new QStackedWidget(this);
    auto* empty = new EmptyStatePanel(QStringLiteral("tray"), tr("Nothing to optimize"), QString(), m_body);
    empty->setObjectName(QStringLiteral("optimizerEmptyState"));
    QPushButton* research = empty->addButton(tr("Open Research to add keywords"), QStringLiteral("key"),
                                             EmptyStatePanel::ButtonKind::prominent, QStringLiteral("openResearchButton"));
    // Switches the workspace to Research before closing, so the user lands on the view where
    // keywords can be added. The sheet ends as rejected, the same result as Close and Cancel.
    connect(research, &QPushButton::clicked, this, [this] {
        m_nav.setActiveView(AppView::research);
        reject();
    });
    QPushButton* close = empty->addButton(tr("Close"), {}, EmptyStatePanel::ButtonKind::bordered,
                                          QStringLiteral("emptyCloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Kept as a plain QWidget pointer; render() casts it back to EmptyStatePanel to refresh the
    // description. Whatever is assigned here must therefore stay an EmptyStatePanel.
    m_empty = empty;
    // The order of the two addWidget() calls on the stack is a contract with render(): the empty
    // state becomes page 0 and the plan's scroll area page 1, and render() picks the page by those
    // numbers.
    m_body->addWidget(empty);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("optimizerPlan"));
    // Tab stops here so the keyboard can scroll the plan, which has no controls of its own.
    scroll->setAccessibleName(tr("Keyword plan"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    // The holder and its layout live as long as the sheet. Only the content inside the layout is
    // replaced, so the scroll area keeps the same widget from one plan to the next.
    m_planHolder = new QWidget(scroll);
    m_planLayout = new QVBoxLayout(m_planHolder);
    m_planLayout->setContentsMargins(16, 16, 16, 16);
    m_planLayout->setSpacing(14);
    scroll->setWidget(m_planHolder);
    m_body->addWidget(scroll);
    layout->addWidget(m_body, 1);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildFooter());

    // A locale or an app that goes while the sheet is open takes the sheet with it.
    for (Record* record : {static_cast<Record*>(&localization), static_cast<Record*>(&app)}) {
        auto* watch = new RecordWatch(*record, FieldSet(), this);
        // The signal reports changes of the record in general, so the handler tests for deletion
        // itself and ignores ordinary edits. It asks both records whichever of them fired, which
        // lets one handler serve both watches.
        connect(watch, &RecordWatch::changed, this, [this] {
            if (m_localization.isDeleted() || m_app.isDeleted())
                reject();
        });
    }
}

QWidget* KeywordOptimizerSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(styledLabel(tr("Auto-optimize keywords"), TextStyle::Title2, ColorRole::Primary, header, QFont::Bold));
    auto* facts = new QHBoxLayout;
    facts->setSpacing(6);
    const QString code = m_localization.locale();
    facts->addWidget(styledLabel(localeflag::flagEmoji(code) + u' ' + localenames::englishName(code) + QStringLiteral(" · ")
                                     + code,
                                 TextStyle::Caption, ColorRole::Secondary, header));
    facts->addWidget(styledLabel(QStringLiteral("·"), TextStyle::Caption, ColorRole::Tertiary, header));
    // Created empty because the country and the pool size come from the session; render() fills in
    // the text and the tooltip.
    m_storefront = monoLabel(QString(), ColorRole::Secondary, header);
    m_storefront->setObjectName(QStringLiteral("optimizerStorefront"));
    facts->addWidget(m_storefront);
    facts->addStretch(1);
    column->addLayout(facts);
    row->addLayout(column, 1);
    auto* recompute = new QPushButton(symbols::icon(QStringLiteral("arrow.clockwise")), tr("Recompute"), header);
    recompute->setObjectName(QStringLiteral("recomputeButton"));
    recompute->setToolTip(tr("Re-run the packing algorithm — use after editing keyword metrics or favorites."));
    connect(recompute, &QPushButton::clicked, this, &KeywordOptimizerSheet::recompute);
    row->addWidget(recompute, 0, Qt::AlignTop);
    return header;
}

QWidget* KeywordOptimizerSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 12, 16, 12);
    // The label and Undo share one container, so render() can hide the whole confirmation with a
    // single call, while Undo can still be hidden by itself inside it.
    m_applied = new QWidget(footer);
    auto* appliedRow = new QHBoxLayout(m_applied);
    appliedRow->setContentsMargins(0, 0, 0, 0);
    appliedRow->setSpacing(8);
    auto* appliedLabel = new SymbolTextLabel(QStringLiteral("checkmark.circle.fill"),
                                             tr("Applied — close to review other locales."), ColorRole::Green,
                                             TextStyle::Caption, m_applied);
    appliedLabel->setObjectName(QStringLiteral("appliedLabel"));
    appliedRow->addWidget(appliedLabel);
    m_undo = new QPushButton(tr("Undo"), m_applied);
    m_undo->setObjectName(QStringLiteral("undoButton"));
    m_undo->setFlat(true);
    m_undo->setToolTip(tr("Restore the keyword field exactly as it was before Apply."));
    connect(m_undo, &QPushButton::clicked, this, &KeywordOptimizerSheet::undo);
    appliedRow->addWidget(m_undo);
    row->addWidget(m_applied);
    m_status = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, footer);
    m_status->setObjectName(QStringLiteral("optimizerStatus"));
    row->addWidget(m_status);
    row->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    m_apply = new QPushButton(tr("Apply"), footer);
    m_apply->setObjectName(QStringLiteral("applyButton"));
    SheetPresenter::markDefault(m_apply);
    connect(m_apply, &QPushButton::clicked, this, &KeywordOptimizerSheet::apply);
    row->addWidget(m_apply);
    return footer;
}

// The constructor never renders, so this is what first fills the sheet. The plan is thus worked
// out from the keywords as they are when the sheet appears, not when it was constructed.
void KeywordOptimizerSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    recompute();
}

void KeywordOptimizerSheet::recompute()
{
    m_session.recompute();
    render();
}

void KeywordOptimizerSheet::apply()
{
    m_session.apply();
    render();
}

void KeywordOptimizerSheet::undo()
{
    m_session.undo();
    render();
}

// The tests run from the strongest state to the weakest. Applied comes first and needs no plan; a
// missing plan gives an empty string and guards the dereferences below; an unchanged field is
// caught before the proposal text, which would otherwise announce a change that isn't one.
QString KeywordOptimizerSheet::footerStatus() const
{
    if (m_session.isApplied())
        return tr("Applied — close to review other locales.");
    const auto& plan = m_session.plan();
    if (!plan)
        return {};
    if (m_session.changesNothing())
        return tr("Your keyword field already matches the optimized order.");
    return tr("Proposal fills %1/%2 chars using %3.")
        .arg(plan->proposedLength)
        .arg(keywordfieldoptimizer::kBudget)
        .arg(text::countedNoun(plan->included.size(), tr("tracked term")));
}

// Brings every changing part of the sheet in line with the session. It can be called any number of
// times, since it sets each value outright and rebuilds the plan from nothing.
void KeywordOptimizerSheet::render()
{
    const QString country = m_session.country().toUpper();
    m_storefront->setText(tr("storefront %1 · %2 tracked").arg(country, QString::number(m_session.poolSize())));
    // A single arg() is enough although %1 appears twice: QString::arg() replaces each occurrence
    // of the lowest-numbered marker.
    m_storefront->setToolTip(tr("The optimizer only pulls from keywords with country = %1. Track more "
                                "%1-storefront keywords to expand the pool.")
                                 .arg(country));
    auto* empty = static_cast<EmptyStatePanel*>(m_empty);
    empty->setDescription(tr("Add some tracked keywords for %1 first — the optimizer ranks and packs what you've "
                             "already researched.")
                              .arg(country));
    m_body->setCurrentIndex(m_session.plan() ? 1 : 0);
    // The plan's widgets are made again for each plan; the sheet shows one plan at a time.
    clearLayout(m_planLayout);
    // The clearing above takes out the trailing stretch along with the old plan, so the stretch is
    // added again on each pass. It keeps a short plan at the top of the scroll area instead of
    // spread over its height.
    if (m_session.plan())
        m_planLayout->addWidget(planBody());
    m_planLayout->addStretch(1);

    // The confirmation and the status line swap places: exactly one of them is shown. Undo sits
    // inside the confirmation, so it appears only when the session is applied and can also undo.
    m_applied->setVisible(m_session.isApplied());
    m_undo->setVisible(m_session.canUndo());
    m_status->setVisible(!m_session.isApplied());
    m_status->setText(footerStatus());
    m_apply->setEnabled(m_session.canApply());
}

// Builds the whole plan page as one widget, which render() puts into the layout. The session must
// hold a plan, because it is dereferenced without a test; render() checks that first. The column
// reads from top to bottom as the two fields, the summary pills, the included terms and the
// sections of terms added or left out.
QWidget* KeywordOptimizerSheet::planBody()
{
    const KeywordOptimizationPlan& plan = *m_session.plan();
    auto* body = new QWidget(m_planHolder);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Both lengths are signed, so a shorter proposal gives a negative number instead of wrapping.
    // Going from 90 to 97 gives 7, shown as "+7 chars" in green; going from 97 to 90 gives -7,
    // shown as "-7 chars" in orange. Equal lengths count as green and show "+0 chars".
    const qsizetype delta = plan.proposedLength - plan.currentLength;
    const ColorRole proposedRole = plan.proposedLength < plan.currentLength ? ColorRole::Orange : ColorRole::Green;
    const auto box = [&](const QString& title, const QString& text, qsizetype length, ColorRole tint,
                         const QString& name) {
        auto* panel = new TintedPanel({tint, 0.05, tint, 0.3, 8}, body);
        panel->setObjectName(name);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(10, 8, 10, 10);
        inner->setSpacing(6);
        auto* headerRow = new QHBoxLayout;
        headerRow->addWidget(styledLabel(title, TextStyle::Caption, ColorRole::Secondary, panel, QFont::Bold));
        headerRow->addStretch(1);
        headerRow->addWidget(new CharacterCounter(length, keywordfieldoptimizer::kBudget, text::graphemeCount(text), panel));
        // The tint tells the two boxes apart. Current is passed Secondary, while Proposed gets
        // orange or green, so the change label appears on the proposed box alone. Giving the
        // current box another tint would put the label there too.
        if (tint != ColorRole::Secondary) {
            QLabel* change = styledLabel(delta < 0 ? tr("%1 chars").arg(delta) : tr("+%1 chars").arg(delta),
                                         TextStyle::Caption, proposedRole, panel, QFont::Bold);
            change->setObjectName(QStringLiteral("proposedChange"));
            headerRow->addWidget(change);
        }
        inner->addLayout(headerRow);
        // The dash stands in for an empty field, so the box doesn't look as if its text failed to
        // load.
        QLabel* field = monoLabel(text.isEmpty() ? QStringLiteral("—") : text, ColorRole::Primary, panel);
        field->setWordWrap(true);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        inner->addWidget(field);
        column->addWidget(panel);
    };
    // What the store gets of the current field: nothing for keywords that are all blank, as the editor shows them.
    box(tr("Current"), listingfield::sentText(ListingField::keywords, plan.currentField), plan.currentLength,
        ColorRole::Secondary, QStringLiteral("currentBox"));
    box(tr("Proposed"), plan.proposedField, plan.proposedLength, proposedRole, QStringLiteral("proposedBox"));

    auto* summary = new QHBoxLayout;
    summary->setSpacing(6);
    QWidget* terms = pill(QStringLiteral("checkmark.circle.fill"), tr("%1 terms").arg(plan.included.size()),
                          ColorRole::Blue, body, false, tr("Terms in the proposed field."));
    summary->addWidget(terms);
    summary->addWidget(pill(QStringLiteral("plus.circle.fill"), tr("%1 added").arg(plan.added.size()), ColorRole::Green,
                            body, false, tr("Terms that weren't in the current field.")));
    summary->addWidget(pill(QStringLiteral("minus.circle"), tr("%1 dropped").arg(plan.dropped.size()),
                            ColorRole::Secondary, body, false, tr("Terms in the current field that aren't in the proposed.")));
    // The unused budget picks the pill: 0 shows none, 1 to 10 a neutral one, 11 and up an orange
    // warning. A slack of 10 is therefore still called fine and 11 is not. Both variants share one
    // object name, since at most one of them exists.
    if (plan.budgetSlack >= 1 && plan.budgetSlack <= 10) {
        QWidget* slack = pill(QStringLiteral("arrow.down.right"), tr("%1 chars unused").arg(plan.budgetSlack),
                              ColorRole::Secondary, body, false, tr("A few chars of buffer — that's fine."));
        slack->setObjectName(QStringLiteral("slackChip"));
        summary->addWidget(slack);
    } else if (plan.budgetSlack >= 11) {
        QWidget* slack = pill(QStringLiteral("exclamationmark.triangle"), tr("%1 chars unused").arg(plan.budgetSlack),
                              ColorRole::Orange, body, false,
                              tr("More than 10 chars of unused budget — consider adding more tracked keywords to this "
                                 "storefront."));
        slack->setObjectName(QStringLiteral("slackChip"));
        summary->addWidget(slack);
    }
    summary->addStretch(1);
    column->addLayout(summary);

    column->addWidget(styledLabel(tr("Included (%1)").arg(plan.included.size()), TextStyle::Caption, ColorRole::Secondary,
                                  body, QFont::Bold));
    auto* includedHolder = new QWidget(body);
    auto* included = new FlowLayout(6, includedHolder);
    // Chips follow the order of the plan's list. The term is drawn in the primary colour, and the
    // reason it was included gives the box and the second text their colour.
    for (const IncludedTerm& term : plan.included) {
        ChipLook look;
        look.role = term.reason.color();
        look.radius = 6;
        look.strokeWidth = 0.5;
        look.padding = {8, 3, 8, 3};
        ShapeBox* chipBox = chip::box(look, includedHolder);
        chip::addText(chipBox, term.term, ColorRole::Primary, TextStyle::Caption, QFont::Medium);
        chip::addText(chipBox, term.reason.label(), term.reason.color(), TextStyle::Caption2, QFont::Normal);
        included->addWidget(chipBox);
    }
    column->addWidget(includedHolder);

    // Adds one titled group of terms to the column. An empty list adds nothing at all, neither
    // heading nor holder, so a widget with the given object name exists only when there are terms
    // to show.
    const auto section = [&](const QStringList& list, const QString& title, const QString& symbol, ColorRole role,
                             const QString& note, const QString& name) {
        if (list.isEmpty())
            return;
        auto* holder = new QWidget(body);
        holder->setObjectName(name);
        auto* sectionColumn = new QVBoxLayout(holder);
        sectionColumn->setContentsMargins(0, 0, 0, 0);
        sectionColumn->setSpacing(4);
        auto* heading = new SymbolTextLabel(symbol, title, role, TextStyle::Caption, holder);
        // The heading's own font is copied and only its weight changed, which keeps the Caption
        // size it was built with.
        QFont bold = heading->textLabel()->font();
        bold.setBold(true);
        heading->textLabel()->setFont(bold);
        sectionColumn->addWidget(heading);
        if (!note.isEmpty()) {
            QLabel* noteLabel = styledLabel(note, TextStyle::Caption2, ColorRole::Secondary, holder);
            noteLabel->setWordWrap(true);
            sectionColumn->addWidget(noteLabel);
        }
        auto* chipsHolder = new QWidget(holder);
        auto* chips = new FlowLayout(4, chipsHolder);
        for (const QString& term : list)
            chips->addWidget(pill({}, term, role, chipsHolder, true));
        sectionColumn->addWidget(chipsHolder);
        column->addWidget(holder);
    };
    // The calls below fix the order on screen: what changes in the field first, then the tracked
    // terms left out, each of those with a note on how to bring them back.
    section(plan.added, tr("Added"), QStringLiteral("plus.circle.fill"), ColorRole::Green, {}, QStringLiteral("addedSection"));
    section(plan.dropped, tr("Dropped from current field"), QStringLiteral("minus.circle"), ColorRole::Secondary, {},
            QStringLiteral("droppedSection"));
    section(plan.droppedLowPriority, tr("Skipped — Low Priority"), QStringLiteral("nosign"), ColorRole::Gray,
            tr("Marked Low Priority in your keyword research — remove the tag if you want them back."),
            QStringLiteral("lowPrioritySection"));
    section(plan.skippedForBudget, tr("Didn't fit the 100-char budget"), QStringLiteral("scissors"), ColorRole::Orange,
            tr("Lower-priority tracked terms. Upgrade their target classification or favorite them to promote above "
               "the cut line."),
            QStringLiteral("budgetSection"));
    return body;
}
