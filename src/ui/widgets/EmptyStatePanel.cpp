/*
 * Stacks a symbol, a title, a description, optional content and a row of buttons, centred in the
 * panel. The constructor builds the whole frame, with the content column and the button row still
 * empty of widgets. Later calls change the texts or insert into those two layouts, so content
 * stays above the buttons whichever is added first.
 */
#include "ui/widgets/EmptyStatePanel.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/CenteredRow.h"
#include "ui/widgets/LiteralTitle.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxTextWidth = 420;

// The label type is a parameter so that the title's BannerText and the description's plain QLabel
// get the same set-up.
template <typename Label>
Label* makeText(TextStyle style, ColorRole role, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    // A wrapping label's height depends on its width; with the width fixed, lines break at the
    // same places however wide the panel is.
    label->setFixedWidth(kMaxTextWidth);
    label->setFont(textstyle::font(style));
    tint::text(label, role);
    return label;
}

// The title often quotes what the user or a store named ("No suggestions for \"…\""): it wraps within a word
// longer than its line too, and shows whole, its closing quote included.
BannerText* makeTitle(QWidget* parent)
{
    auto* title = makeText<BannerText>(TextStyle::Title2, ColorRole::Primary, parent);
    title->setMaxLines(0);
    return title;
}

} // namespace

EmptyStatePanel::EmptyStatePanel(const QString& symbol, const QString& title, const QString& description,
                                 QWidget* parent)
    : QWidget(parent)
    , m_title(makeTitle(this))
    , m_description(makeText<QLabel>(TextStyle::Body, ColorRole::Secondary, this))
    , m_buttons(new QHBoxLayout)
    , m_content(new QVBoxLayout)
{
    setObjectName(QStringLiteral("emptyStatePanel"));
    auto* icon = new SymbolLabel(symbol, ColorRole::Secondary, TextStyle::LargeTitle, this);
    icon->setObjectName(QStringLiteral("emptyStateSymbol"));
    icon->setFixedSize(48, 48);
    m_title->setObjectName(QStringLiteral("emptyStateTitleLabel"));
    m_title->setText(title);
    m_description->setObjectName(QStringLiteral("emptyStateDescriptionLabel"));
    m_description->setText(description);
    // A hidden widget takes no room in the layout, so an empty description leaves no blank line
    // under the title.
    m_description->setVisible(!description.isEmpty());
    setAccessibleName(title);

    m_buttons->setSpacing(8);
    // Two equal stretches share the spare width, which centres whatever is inserted between them.
    m_buttons->addStretch(1);
    m_buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    centeredrow::add(layout, m_title);
    centeredrow::add(layout, m_description);
    // Neither inner layout has a parent until addLayout hands it to the panel's layout, which owns
    // it from then on.
    layout->addLayout(m_content);
    layout->addSpacing(4);
    layout->addLayout(m_buttons);
    layout->addStretch(1);
}

void EmptyStatePanel::setDescriptionSelectable(bool selectable)
{
    // QLabel also derives its focus policy from these flags: selectable text can take focus by a
    // click, and with no interaction the label takes none.
    m_description->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                      : Qt::NoTextInteraction);
    if (selectable)
        m_description->setCursor(Qt::IBeamCursor);
}

void EmptyStatePanel::setDescription(const QString& description)
{
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

void EmptyStatePanel::setTitle(const QString& title)
{
    m_title->setText(title);
    // The accessible name is a copy of the title, so the two have to change together.
    setAccessibleName(title);
}

void EmptyStatePanel::addContent(QWidget* content)
{
    content->setParent(this);
    // Further content goes below what was added earlier.
    m_content->addWidget(content, 0, Qt::AlignHCenter);
}

QPushButton* EmptyStatePanel::addButton(const QString& title, const QString& symbol, ButtonKind kind,
                                        const QString& objectName)
{
    // The title may carry an app's name: its "&" is no shortcut marker and its "<" no markup.
    auto* button = new QPushButton(literalTitle(title), this);
    button->setObjectName(objectName);
    button->setToolTip(plainToolTip(title));
    // A prominent button passes its symbol on even when empty; a bordered one gets an icon only
    // when there is a symbol.
    if (kind == ButtonKind::prominent)
        tint::prominent(button, symbol);
    else if (!symbol.isEmpty())
        button->setIcon(symbols::icon(symbol, ColorRole::Accent));
    // Between the two stretches, after the buttons already there.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

QString EmptyStatePanel::title() const
{
    return m_title->text();
}

QString EmptyStatePanel::description() const
{
    return m_description->text();
}
