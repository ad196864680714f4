/*
 * Shows an app's brief in one of three panels: an invitation when there is none, a summary when
 * there is, and an editor. All three are built once, and render() picks the visible one from
 * m_editing and the brief in the record. resetDraft() opens or cancels the editor, starting from
 * the record's text, while save() writes the text to the record and then saves the context. While
 * the user types, keepDraft() puts unsaved text in the workspace drafts, from which a card made
 * later for the same app takes it up.
 */
#include "overview/views/AppBriefCard.h"

#include "model/FieldSet.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "nav/Shortcuts.h"
#include "nav/holders/WorkspaceDrafts.h"
#include "overview/AppBrief.h"
#include "platform/system/Log.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ClampedLabel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The key hints, tooltips and accessible description all take the key from here, so they name the
// same one, written the way the platform writes it.
QString shortcutLabel()
{
    return shortcuts::editAppBrief().toString(QKeySequence::NativeText);
}

QLabel* keyHint(QWidget* parent)
{
    QLabel* hint = styledLabel(shortcutLabel(), TextStyle::Caption2, ColorRole::Tertiary, parent);
    hint->setFont(textstyle::monospaced(TextStyle::Caption2));
    return hint;
}

void pad(QBoxLayout* layout)
{
    layout->setContentsMargins(14, 12, 14, 12);
}

// "App brief" as a heading, drawn in capitals: the text stays as written, so a screen reader that reads it (as the
// name of the field under it) says the words rather than spelling out letters.
QLabel* heading(QWidget* parent)
{
    // A free function has no tr() of its own; borrowing the card's puts the text in the same
    // translation context as the rest.
    QLabel* label = styledLabel(AppBriefCard::tr("App brief"), TextStyle::Caption, ColorRole::Secondary, parent,
                                QFont::DemiBold);
    QFont font = label->font();
    font.setCapitalization(QFont::AllUppercase);
    label->setFont(font);
    return label;
}

} // namespace

// The panels are built before the draft is looked up, because putting a draft back needs m_field.
// render() comes last, when m_editing is settled.
AppBriefCard::AppBriefCard(AppRecord& app, ModelContext& context, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
{
    setObjectName(QStringLiteral("appBriefCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    buildInvitation();
    buildSummary();
    buildEditor();
    column->addWidget(m_invitation);
    column->addWidget(m_summary);
    column->addWidget(m_editor);

    // Only the brief is watched, as the card shows no other field of the record.
    auto* watch = new RecordWatch(m_app, fieldsOf<AppRecord>({"appBrief"}), this);
    connect(watch, &RecordWatch::changed, this, &AppBriefCard::render);
    // A draft left when the user went elsewhere comes back in an open editor, as it was.
    if (const std::optional<QString>& draft = WorkspaceDrafts::of(m_context, m_app).brief()) {
        m_editing = true;
        m_field->setPlainText(*draft);
    }
    // Connected after the draft is back in the field, so that filling it does not write the same
    // draft to the store again.
    connect(m_field, &QPlainTextEdit::textChanged, this, &AppBriefCard::keepDraft);
    render();
}

void AppBriefCard::buildInvitation()
{
    m_invitation = new TintedPanel({ColorRole::Accent, 0.07, ColorRole::Accent, 0.5, 10}, this);
    m_invitation->setObjectName(QStringLiteral("briefInvitation"));
    auto* row = new QHBoxLayout(m_invitation);
    pad(row);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(QStringLiteral("sparkles"), ColorRole::Accent, TextStyle::Title3, m_invitation), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(styledLabel(tr("Set the app brief"), TextStyle::Callout, ColorRole::Primary, m_invitation,
                                    QFont::DemiBold));
    auto* badge = new TintedPanel({ColorRole::Accent, 0.16, ColorRole::Accent, 0.0, 7}, m_invitation);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(6, 2, 6, 2);
    badgeRow->addWidget(styledLabel(tr("Recommended"), TextStyle::Caption2, ColorRole::Accent, badge, QFont::DemiBold));
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    QLabel* body = styledLabel(tr("Every AI draft, translation, and keyword suggestion uses this as the primary signal. "
                                  "Without one, the model falls back to your existing listing — which is usually "
                                  "what you're trying to improve."),
                               TextStyle::Caption, ColorRole::Secondary, m_invitation);
    body->setWordWrap(true);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    auto* add = new QPushButton(tr("Add brief"), m_invitation);
    add->setObjectName(QStringLiteral("addBriefButton"));
    add->setToolTip(tr("Add an app brief (%1) — improves every AI generation pass").arg(shortcutLabel()));
    tint::prominent(add);
    connect(add, &QPushButton::clicked, this, [this] { resetDraft(true); });
    side->addWidget(add, 0, Qt::AlignRight);
    side->addWidget(keyHint(m_invitation), 0, Qt::AlignRight);
    row->addLayout(side);
}

void AppBriefCard::buildSummary()
{
    m_summary = new PanelButton({std::nullopt, 1.0, ColorRole::Secondary, 0.18, 10},
                                TintedPanel::Look{std::nullopt, 1.0, ColorRole::Accent, 0.35, 10}, this);
    m_summary->setObjectName(QStringLiteral("briefSummaryButton"));
    m_summary->setToolTip(tr("Click to edit the app brief (%1)").arg(shortcutLabel()));
    // The button's words are drawn by labels on its face, not by its own text, so it has to be
    // given a name for a screen reader.
    m_summary->setAccessibleName(tr("Edit app brief"));
    m_summary->setAccessibleDescription(
        tr("Opens the brief editor. Keyboard shortcut %1.").arg(shortcutLabel()));
    auto* row = new QHBoxLayout(m_summary->face());
    pad(row);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(heading(m_summary->face()));
    header->addWidget(styledLabel(QStringLiteral("·"), TextStyle::Caption, ColorRole::Tertiary, m_summary->face()));
    m_summaryCount = styledLabel(QString(), TextStyle::Caption, ColorRole::Tertiary, m_summary->face());
    m_summaryCount->setObjectName(QStringLiteral("briefSummaryCountLabel"));
    header->addWidget(m_summaryCount);
    header->addStretch(1);
    texts->addLayout(header);
    // At most three lines of the brief, the last ending in "…" when it goes on; the whole text is one click away.
    m_summaryText = new ClampedLabel(m_summary->face());
    m_summaryText->setFont(textstyle::font(TextStyle::Callout));
    tint::text(m_summaryText, ColorRole::Primary);
    m_summaryText->setMaxLines(3);
    // The whole card is the button: a press on the text opens the editor rather than starting a selection.
    m_summaryText->setTextInteractionFlags(Qt::NoTextInteraction);
    m_summaryText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_summaryText->setObjectName(QStringLiteral("briefSummaryLabel"));
    texts->addWidget(m_summaryText);
    row->addLayout(texts, 1);
    row->addWidget(keyHint(m_summary->face()), 0, Qt::AlignTop);
    row->addWidget(new SymbolLabel(QStringLiteral("pencil"), ColorRole::Secondary, TextStyle::Callout, m_summary->face()),
                   0, Qt::AlignTop);
    connect(m_summary, &QPushButton::clicked, this, [this] { resetDraft(true); });
}

void AppBriefCard::buildEditor()
{
    m_editor = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.25, 10}, this);
    m_editor->setObjectName(QStringLiteral("briefEditorPanel"));
    auto* column = new QVBoxLayout(m_editor);
    pad(column);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    QLabel* title = heading(m_editor);
    header->addWidget(title);
    header->addStretch(1);
    m_counter = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_editor);
    m_counter->setObjectName(QStringLiteral("briefCounterLabel"));
    header->addWidget(m_counter);
    column->addLayout(header);

    m_field = new PlainTextField(m_editor);
    m_field->setObjectName(QStringLiteral("briefField"));
    m_field->setFont(textstyle::font(TextStyle::Callout));
    m_field->setMinimumHeight(96);
    // Between the two heights the field takes what the layout gives it; a longer text scrolls
    // inside.
    m_field->setMaximumHeight(220);
    // The heading above names the field, for a screen reader too.
    title->setBuddy(m_field);
    column->addWidget(m_field);

    m_error = new ErrorLine(m_editor);
    m_error->setObjectName(QStringLiteral("briefSaveErrorLabel"));
    // Hidden until save() fails; resetDraft() and a save that succeeds hide it again.
    m_error->hide();
    column->addWidget(m_error);

    auto* footer = new QHBoxLayout;
    m_hint = styledLabel(QString(), TextStyle::Caption2, ColorRole::Tertiary, m_editor);
    m_hint->setObjectName(QStringLiteral("briefHintLabel"));
    m_hint->setWordWrap(true);
    footer->addWidget(m_hint, 1);
    auto* cancel = new QPushButton(tr("Cancel"), m_editor);
    cancel->setObjectName(QStringLiteral("cancelBriefButton"));
    m_save = new QPushButton(tr("Save"), m_editor);
    m_save->setObjectName(QStringLiteral("saveBriefButton"));
    tint::prominent(m_save);
    footer->addWidget(cancel);
    footer->addWidget(m_save);
    column->addLayout(footer);

    // The constructor connects keepDraft() to the same signal later, so on each change the counter
    // and buttons are updated first and the draft is kept second. Neither relies on the other.
    connect(m_field, &QPlainTextEdit::textChanged, this, &AppBriefCard::renderEditorState);
    connect(cancel, &QPushButton::clicked, this, [this] { resetDraft(false); });
    connect(m_save, &QPushButton::clicked, this, &AppBriefCard::save);
    // The field takes Return for new lines, so saving is Ctrl+Return, as the hint says; Escape cancels.
    m_field->installEventFilter(this);
}

// Returning true swallows the key, so the field never sees it; any other key goes on to the field
// as usual.
bool AppBriefCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key, Key_Enter the one on the number pad.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Tests for Ctrl among the modifiers instead of comparing them whole: the number pad's
        // Enter also carries the keypad modifier, and an exact comparison would miss it.
        if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
            // Follows the Save button's own state, so the keyboard cannot save what the button
            // would refuse. The key is swallowed in either case and adds no new line.
            if (m_save->isEnabled())
                save();
            return true;
        }
        // Here the modifiers must be exactly none, so Shift+Escape, for example, is passed on.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            resetDraft(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Does nothing while the editor is open: resetDraft() would replace what the user has typed with
// the text in the record.
void AppBriefCard::openEditor()
{
    if (!m_editing)
        resetDraft(true);
}

// Serves both to open the editor and to cancel it, since either way the field goes back to the
// record's text and an earlier error no longer applies. For a deleted record the card is left as
// it stands.
void AppBriefCard::resetDraft(bool editing)
{
    if (m_app.isDeleted())
        return;
    // Set before the field is filled, because the text change runs keepDraft() and
    // renderEditorState(), which read these two flags.
    m_editing = editing;
    m_saveFailed = false;
    m_error->hide();
    m_field->setPlainText(m_app.appBrief());  // untrimmed: the counter counts what the editor holds
    // On cancel m_editing is false, and on opening the field matches the record, so this drops a
    // draft kept earlier.
    keepDraft();
    render();
    if (editing) {
        // Setting the text leaves the cursor at the start; moved to the end, typing goes on after
        // the existing brief. The focus follows render(), which has made the editor visible by
        // then.
        m_field->moveCursor(QTextCursor::End);
        m_field->setFocus(Qt::OtherFocusReason);
    }
}

// Puts the text in the record first and then saves the context. If that fails, m_editing stays
// true and the editor remains open with the error under the field.
void AppBriefCard::save()
{
    if (m_app.isDeleted())
        return;
    m_app.setAppBrief(AppBrief::toStore(m_field->toPlainText()));
    try {
        m_context.save();
    } catch (const StoreError& e) {
        // The draft stays on screen and the brief stays in the record for the next save; nothing is lost.
        diag::log(QStringLiteral("Overview"), QStringLiteral("saving the app brief failed: %1").arg(e.description()));
        m_saveFailed = true;
        m_error->setText(tr("Couldn't save: %1").arg(e.description()));
        m_error->show();
        // No text changed, so no signal would refresh the button; this call lets m_saveFailed turn
        // Save on again.
        renderEditorState();
        return;
    }
    m_saveFailed = false;
    m_error->hide();
    // Cleared before the two calls below: keepDraft() then drops the draft, and render() swaps the
    // editor for the summary, or for the invitation if the saved brief is empty.
    m_editing = false;
    keepDraft();
    render();
}

void AppBriefCard::keepDraft()
{
    if (m_app.isDeleted())
        return;
    const QString typed = m_field->toPlainText();
    // A draft is kept only while it differs from the record. With "Plan meals" stored, typing
    // "Plan meals fast" keeps a draft, and deleting " fast" again removes it.
    WorkspaceDrafts::of(m_context, m_app)
        .setBrief(m_editing && typed != m_app.appBrief() ? std::optional<QString>(typed) : std::nullopt);
}

// Shows exactly one panel: the editor while editing, otherwise the summary for a brief with text
// and the invitation for an empty one. It never writes to m_field, so a change of the record while
// the editor is open leaves the typed text alone.
void AppBriefCard::render()
{
    if (m_app.isDeleted())
        return;
    const QString brief = AppBrief::shown(m_app.appBrief());
    m_editor->setVisible(m_editing);
    m_summary->setVisible(!m_editing && !brief.isEmpty());
    m_invitation->setVisible(!m_editing && brief.isEmpty());
    m_summaryCount->setText(AppBrief::summaryCount(brief));
    m_summaryText->setFullText(brief);
    renderEditorState();
}

// Runs on each text change and also from render(), since whether Save is on depends on the stored
// brief as well as on the draft. For a deleted record an empty brief is used in the comparison
// instead of reading the field.
void AppBriefCard::renderEditorState()
{
    const QString draft = m_field->toPlainText();
    const qsizetype count = AppBrief::draftCount(draft);
    const AppBrief::Counter look = AppBrief::counter(count);
    m_counter->setText(AppBrief::counterText(count));
    m_counter->setAccessibleName(tr("%1 of %2 characters used").arg(count).arg(AppBrief::kSoftLimit));
    QFont font = textstyle::font(TextStyle::Caption);
    font.setWeight(look.semibold ? QFont::DemiBold : QFont::Normal);
    m_counter->setFont(font);
    m_counter->setProperty("colorRole", int(look.role));
    // At rest the counter stays quieter than the secondary text around it; near the limit it speaks up.
    tint::text(m_counter, look.role, look.role == ColorRole::Secondary ? 0.7 : 1.0);
    m_hint->setText(AppBrief::hintText(draft));
    // After a failed save the record already holds the draft; Save stays on so the user can try again.
    m_save->setEnabled(m_saveFailed || AppBrief::canSave(draft, m_app.isDeleted() ? QString() : m_app.appBrief()));
}
