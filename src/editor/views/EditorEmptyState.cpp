/*
 * Builds a centred column of symbol, title, subtitle and a clear button, whose wording refresh()
 * derives from the controller's search query and attention switch. Nothing here listens to the
 * controller: the constructor fills the texts once, and after that the owner has to call refresh()
 * when the filters change. The clear button calls the controller directly. The controller is held
 * by reference and must outlive the widget.
 */
#include "editor/views/EditorEmptyState.h"

#include "editor/views/ListingEditorController.h"
#include "platform/text/Text.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EditorEmptyState::EditorEmptyState(ListingEditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_symbol(new SymbolLabel(QStringLiteral("line.3.horizontal.decrease.circle"), ColorRole::Secondary,
                               TextStyle::Title, this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    setObjectName(QStringLiteral("editorEmptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(8);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title->setObjectName(QStringLiteral("emptyTitleLabel"));
    // The title can quote what the user typed, so a query such as "<b>" must appear as typed and
    // not be read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = textstyle::font(TextStyle::Callout);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_subtitle->setObjectName(QStringLiteral("emptySubtitleLabel"));
    m_subtitle->setFont(textstyle::font(TextStyle::Caption));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setWordWrap(true);
    tint::text(m_subtitle, ColorRole::Secondary);
    column->addWidget(m_subtitle);
    auto* clear = new QPushButton(tr("Clear filters"), this);
    clear->setObjectName(QStringLiteral("clearFiltersButton"));
    column->addWidget(clear, 0, Qt::AlignHCenter);
    connect(clear, &QPushButton::clicked, &controller, &ListingEditorController::clearFilters);
    refresh();
}

void EditorEmptyState::refresh()
{
    // A query in which nothing reads filters nothing (text::searchNeedle), so it is no query to name.
    const QString query = text::searchNeedle(m_controller.searchQuery()).isEmpty()
        ? QString()
        : text::trimSpaces(m_controller.searchQuery());
    // The good state needs the switch on and no query. With the switch on and "de" typed, the
    // search may be what emptied the list, so the title quotes "de" instead of claiming that all
    // is well.
    const bool allGood = query.isEmpty() && m_controller.needsAttentionOnly();
    m_symbol->setSymbol(allGood ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("line.3.horizontal.decrease.circle"));
    m_symbol->setRole(allGood ? ColorRole::Green : ColorRole::Secondary);
    if (!query.isEmpty())
        m_title->setText(tr("No locales match \"%1\"").arg(query));
    else if (allGood)
        m_title->setText(tr("All locales look good"));
    else
        m_title->setText(tr("No locales match the current filter."));
    m_subtitle->setText(allGood ? tr("No unpushed edits, no out-of-sync translations, no empty required fields, and "
                                     "nothing over the character limit.")
                                : QString());
    // Hidden as well as emptied, so that the layout gives it no row or spacing between the title
    // and the button.
    m_subtitle->setVisible(allGood);
}

QString EditorEmptyState::title() const
{
    return m_title->text();
}

QString EditorEmptyState::subtitle() const
{
    // isHidden() tests the label's own flag, so the answer is also right before the window is on
    // screen, when isVisible() would be false.
    return m_subtitle->isHidden() ? QString() : m_subtitle->text();
}
