/*
 * Shows the tags of one keyword as a row of chips and opens the popup that edits them. The
 * constructor lays out the chips, a label for the tags left over and the edit button, and
 * refresh() fills them from the keyword. A click on the button runs showEditor(), which builds the
 * popup through openKeywordTagsPopup(); the editor inside writes to the same keyword and its
 * tagsChanged signal leads back to refresh(). Cell and editor hold that keyword by reference, so
 * it must outlive both.
 */
#include "keywords/views/KeywordTagsCell.h"

#include "keywords/engine/KeywordTags.h"
#include "keywords/views/KeywordTagsEditor.h"
#include "keywords/views/TagChip.h"
#include "model/records/Keyword.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/PopupPlacement.h"
#include "ui/widgets/StyledLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kt = keywords::keywordtags;

KeywordTagsCell::KeywordTagsCell(Keyword& keyword, QStringList allTags, std::function<void(const QString&)> onTapTag,
                                 std::function<void()> onSave, QWidget* parent)
    : QWidget(parent)
    , m_keyword(keyword)
    , m_allTags(std::move(allTags))
    , m_onTapTag(std::move(onTapTag))
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("keywordTagsCell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_chips = new QHBoxLayout;
    m_chips->setSpacing(4);
    row->addLayout(m_chips);
    m_more = styledLabel(QString(), TextStyle::Caption2, ColorRole::Secondary, this);
    m_more->setObjectName(QStringLiteral("moreTagsLabel"));
    row->addWidget(m_more);
    m_edit = new QToolButton(this);
    m_edit->setObjectName(QStringLiteral("editTagsButton"));
    m_edit->setAutoRaise(true);
    m_edit->setToolTip(tr("Edit tags"));
    m_edit->setAccessibleName(tr("Edit tags"));
    connect(m_edit, &QToolButton::clicked, this, &KeywordTagsCell::showEditor);
    row->addWidget(m_edit);
    row->addStretch(1);
    refresh();
}

KeywordTagsCell::~KeywordTagsCell()
{
    // The popup is a window of its own: it goes with the cell, whose keyword it edits.
    delete m_popup.data();
}

void KeywordTagsCell::refresh()
{
    // The old chips are hidden now and deleted later: a tap handler that ends up here would
    // otherwise destroy the chip whose click is still being delivered.
    clearLayout(m_chips, WidgetDisposal::hideAndDeleteLater);
    const QStringList& tags = m_keyword.tags();
    for (const QString& tag : kt::cellChips(tags)) {
        auto* chip = new TagChip(tag, TagChip::Look{}, this);
        chip->setToolTip(tr("Filter by '%1'").arg(tag));
        // The tag is captured by value, as the loop variable is gone by the time of a click.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] {
            if (m_onTapTag)
                m_onTapTag(tag);
        });
        m_chips->addWidget(chip);
    }
    // With five tags and three chips the label reads "+2"; with nothing left over it is emptied
    // and hidden.
    const qsizetype hidden = kt::hiddenCount(tags);
    m_more->setText(hidden > 0 ? tr("+%1").arg(hidden) : QString());
    m_more->setVisible(hidden > 0);
    m_edit->setIcon(symbols::icon(tags.isEmpty() ? QStringLiteral("plus.circle") : QStringLiteral("tag"),
                                  ColorRole::Secondary));
    m_edit->setProperty("symbol", tags.isEmpty() ? QStringLiteral("plus.circle") : QStringLiteral("tag"));
}

KeywordTagsEditor* KeywordTagsCell::editor() const
{
    return m_popup ? m_popup->findChild<KeywordTagsEditor*>() : nullptr;
}

void KeywordTagsCell::showEditor()
{
    // At most one popup per cell: one still open is destroyed first. After a popup has closed and
    // deleted itself the QPointer is null, and deleting null does nothing.
    delete m_popup.data();
    m_popup = openKeywordTagsPopup(m_keyword, m_allTags, m_onSave,
                                   QRect(m_edit->mapToGlobal(QPoint(0, 0)), m_edit->size()), this);
    connect(m_popup->findChild<KeywordTagsEditor*>(), &KeywordTagsEditor::tagsChanged, this, &KeywordTagsCell::refresh);
}

QWidget* openKeywordTagsPopup(Keyword& keyword, const QStringList& allTags, std::function<void()> onSave,
                              const QRect& anchor, QWidget* parent)
{
    auto* popup = new QFrame(parent, Qt::Popup);
    popup->setObjectName(QStringLiteral("keywordTagsPopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(0, 0, 0, 0);
    auto* editor = new KeywordTagsEditor(keyword, allTags, std::move(onSave), popup);
    column->addWidget(editor);
    // Sized before it is placed, so that the placement works with the popup's final size.
    popup->adjustSize();
    popupplacement::open(*popup, editor->title(), anchor, 0, Qt::AlignHCenter);
    editor->field()->setFocus();
    return popup;
}
