/*
 * Lays out a button followed by three lines: a file name, a "Saved" mark and a drop hint. The
 * constructor builds all of them but leaves the button without text and does not decide which line
 * shows. That is the work of `render`, which depends only on its two arguments, so an owner calls
 * it before the widget is first seen and again after each change of its state. A click is only
 * passed on as `chooseRequested`; opening a file chooser is left to whoever listens.
 */
#include "settings/views/KeyFileChooser.h"

#include "settings/views/CredentialFormParts.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace credentialparts;

KeyFileChooser::KeyFileChooser(const QString& namePrefix, Qt::Orientation orientation, const Texts& texts,
                               QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_button(button(QString(), namePrefix + QStringLiteral("FileButton"), this))
    , m_fileName(caption(QString(), TextStyle::Caption, ColorRole::Secondary, this))
    , m_saved(new SymbolTextLabel(QStringLiteral("checkmark.circle.fill"), tr("Saved"), ColorRole::Green,
                                  TextStyle::Caption, this))
    , m_dropHint(caption(texts.dropHint, TextStyle::Caption2, ColorRole::Tertiary, this))
{
    m_fileName->setObjectName(namePrefix + QStringLiteral("FileNameLabel"));
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_saved->setObjectName(namePrefix + QStringLiteral("SavedLabel"));
    m_saved->setToolTip(texts.savedHelp);
    m_saved->setAccessibleName(texts.savedAccessibleName);
    m_dropHint->setObjectName(namePrefix + QStringLiteral("DropHint"));
    const bool across = orientation == Qt::Horizontal;
    auto* layout = new QBoxLayout(across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Stacked, the button sits at the left at its own width instead of stretching across the
    // column.
    layout->addWidget(m_button, 0, across ? Qt::Alignment() : Qt::AlignLeft);
    // The casts give the braced list one element type, which three different pointer types could
    // not. In a row the stretch goes to whichever line is visible, since layouts skip hidden
    // widgets.
    for (QWidget* line : {static_cast<QWidget*>(m_fileName), static_cast<QWidget*>(m_saved),
                          static_cast<QWidget*>(m_dropHint)})
        layout->addWidget(line, across ? 1 : 0);
    connect(m_button, &QPushButton::clicked, this, &KeyFileChooser::chooseRequested);
}

void KeyFileChooser::render(const QString& fileName, bool hasKey)
{
    // A chosen name wins over a held key. With "a.json" and true only the name shows, with an
    // empty name and true the mark, and with an empty name and false the hint, the one case where
    // the button says "choose" rather than "change".
    const bool chosen = !fileName.isEmpty();
    m_button->setText(chosen || hasKey ? m_texts.change : m_texts.choose);
    m_fileName->setText(fileName);
    m_fileName->setVisible(chosen);
    m_saved->setVisible(!chosen && hasKey);
    m_dropHint->setVisible(!chosen && !hasKey);
}
