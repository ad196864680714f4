/*
 * Edits the tags of one keyword through two groups of chips and a text field. Clicks on chips go
 * to toggle() and the field's text goes to addTag(); both change the keyword first, then run the
 * save callback, rebuild the chips with refresh() and emit tagsChanged last, so a listener finds
 * the change saved and the editor up to date. The keyword itself is the only store of the current
 * tags: nothing is buffered here, and closing the editor has nothing to commit.
 */
#include "keywords/views/KeywordTagsEditor.h"

#include "keywords/engine/KeywordTags.h"
#include "keywords/views/TagChip.h"
#include "model/records/Keyword.h"
#include "platform/text/Text.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt = keywords::keywordtags;

namespace {

// One look for both groups, told apart by color, opacity and symbol: a current tag is accented at
// 0.18 fill and carries a cross, an offered one is gray at 0.1 and carries a plus.
TagChip::Look editorChipLook(bool isCurrent)
{
    TagChip::Look look;
    look.fill = isCurrent ? ColorRole::Accent : ColorRole::Secondary;
    look.fillOpacity = isCurrent ? 0.18 : 0.1;
    look.border = look.fill;
    look.borderOpacity = isCurrent ? 0.5 : 0.2;
    look.radius = 5;
    look.paddingX = 7;
    look.paddingY = 3;
    look.textRole = isCurrent ? ColorRole::Accent : ColorRole::Primary;
    look.textStyle = TextStyle::Caption;
    look.symbol = isCurrent ? QStringLiteral("xmark.circle.fill") : QStringLiteral("plus.circle");
    return look;
}

} // namespace

KeywordTagsEditor::KeywordTagsEditor(Keyword& keyword, QStringList allTags, std::function<void()> onSave,
                                     QWidget* parent)
    : QWidget(parent), m_keyword(keyword), m_allTags(std::move(allTags)), m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("keywordTagsEditor"));
    setMinimumWidth(260);
    setMaximumWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    // The term is the user's, of any length: shortened to the popup's width, whole in the tooltip.
    m_title = elidedStyledLabel(tr("Tags for \"%1\"").arg(keyword.term()), TextStyle::Caption, ColorRole::Primary,
                                this, QFont::Bold);
    column->addWidget(m_title);

    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(6);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("addTagField"));
    m_field->setPlaceholderText(tr("Add tag"));
    m_add = new QPushButton(tr("Add"), this);
    m_add->setObjectName(QStringLiteral("addTagButton"));
    // The field starts empty and textChanged has not fired yet, so the button must be disabled by
    // hand; from then on the connection below keeps it in step with the text.
    m_add->setEnabled(false);
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString& typed) { m_add->setEnabled(!text::isBlank(typed)); });
    sheetkeyboard::pressOnReturn(*m_field, *m_add);
    connect(m_add, &QPushButton::clicked, this, &KeywordTagsEditor::addTag);
    addRow->addWidget(m_field, 1);
    addRow->addWidget(m_add);
    column->addLayout(addRow);

    m_currentLabel = styledLabel(tr("Current"), TextStyle::Caption2, ColorRole::Secondary, this);
    column->addWidget(m_currentLabel);
    m_current = new QWidget(this);
    m_current->setObjectName(QStringLiteral("currentTags"));
    m_currentFlow = new FlowLayout(4, m_current);
    column->addWidget(m_current);

    m_suggestionsLabel = styledLabel(tr("Suggestions"), TextStyle::Caption2, ColorRole::Secondary, this);
    column->addWidget(m_suggestionsLabel);
    m_suggested = new QWidget(this);
    m_suggested->setObjectName(QStringLiteral("suggestedTags"));
    m_suggestedFlow = new FlowLayout(4, m_suggested);
    column->addWidget(m_suggested);
    column->addStretch(1);

    refresh();
}

QString KeywordTagsEditor::title() const
{
    return m_title->text();
}

// The chips wrap, so the height depends on the width: it is asked for at 320 pixels, which lies
// between the minimum of 260 and the maximum of 400. A layout without height-for-width falls back
// to the plain hint.
QSize KeywordTagsEditor::sizeHint() const
{
    const int width = 320;
    return {width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : QWidget::sizeHint().height()};
}

QStringList KeywordTagsEditor::suggestions() const
{
    return kt::suggestions(m_allTags, m_keyword.tags());
}

void KeywordTagsEditor::addTag()
{
    if (!kt::addTag(m_keyword, m_field->text()))
        return;
    // Clearing also disables the Add button, through textChanged with a blank text.
    m_field->clear();
    if (m_onSave)
        m_onSave();
    refresh();
    emit tagsChanged();
}

void KeywordTagsEditor::toggle(const QString& tag, bool isCurrent)
{
    kt::toggle(m_keyword, tag, isCurrent);
    if (m_onSave)
        m_onSave();
    refresh();
    emit tagsChanged();
}

// Replaces every chip of one group. isCurrent sets the look, the accessible name and the direction
// of the click together, so a chip in the current group removes its tag and one in the other group
// adds it.
void KeywordTagsEditor::fillChips(FlowLayout* flow, const QStringList& tags, bool isCurrent)
{
    // Later: the chip may be the sender of the click being handled.
    clearLayout(flow, WidgetDisposal::hideAndDeleteLater);
    for (const QString& tag : tags) {
        auto* chip = new TagChip(tag, editorChipLook(isCurrent), flow->parentWidget());
        chip->setAccessibleName(isCurrent ? tr("Remove tag %1").arg(tag) : tr("Add tag %1").arg(tag));
        connect(chip, &QAbstractButton::clicked, this, [this, tag, isCurrent] { toggle(tag, isCurrent); });
        flow->addWidget(chip);
        // A child made after its parent was shown starts hidden, as happens on each refresh of an
        // open popup.
        chip->show();
    }
}

void KeywordTagsEditor::refresh()
{
    // Both lists are read before any chip is replaced, so the two groups show the same state of
    // the keyword. A group with no tags hides its heading along with its box.
    const QStringList current = m_keyword.tags();
    const QStringList offered = suggestions();
    fillChips(m_currentFlow, current, true);
    fillChips(m_suggestedFlow, offered, false);
    m_currentLabel->setVisible(!current.isEmpty());
    m_current->setVisible(!current.isEmpty());
    m_suggestionsLabel->setVisible(!offered.isEmpty());
    m_suggested->setVisible(!offered.isEmpty());
    // The number of chip lines may have changed, so the parent layout is told to ask for the size
    // hint again.
    updateGeometry();
}
