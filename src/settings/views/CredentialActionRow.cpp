/*
 * Lays out a section's save button, disabled reason, test button and status line, and leaves their
 * actions to the section that owns the row. The section connects the buttons and calls render()
 * whenever its state changes. render() does not touch the status line, which the section updates
 * through statusLabel().
 */
#include "settings/views/CredentialActionRow.h"

#include "settings/views/CredentialFormParts.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace credentialparts;

CredentialActionRow::CredentialActionRow(const QString& name, const QString& lowerName, const QString& testHelp,
                                         TextStyle statusStyle, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_save(button(QString(), QStringLiteral("save%1Button").arg(name), this))
    , m_reason(caption(QString(), TextStyle::Caption, ColorRole::Secondary, this))
    , m_test(button(tr("Test connection"), QStringLiteral("test%1Button").arg(name), this))
    , m_status(new SymbolTextLabel(QString(), QString(), ColorRole::Green, statusStyle, this))
{
    m_reason->setObjectName(lowerName + QStringLiteral("DisabledReasonLabel"));
    // caption() turns wrapping on; the reason has to stay on one line beside the buttons.
    m_reason->setWordWrap(false);
    m_test->setToolTip(testHelp);
    m_status->setObjectName(lowerName + QStringLiteral("StatusLabel"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->addWidget(m_save);
    m_layout->addWidget(m_reason);
    m_layout->addWidget(m_test);
    // The status outweighs the final stretch 10 to 1: of 110 spare pixels it gets about 100.
    m_layout->addWidget(m_status, 10);
    // Keeps the row at its leading edge while the status line is empty.
    m_layout->addStretch(1);
}

// The save button is item 0, so a second widget added this way lands before the first one.
void CredentialActionRow::addAfterSave(QWidget* widget)
{
    m_layout->insertWidget(1, widget);
}

void CredentialActionRow::render(const QString& saveTitle, bool canSave, bool canTest,
                                 const std::optional<QString>& reason, const QString& reasonAccessibleName)
{
    m_save->setText(saveTitle);
    m_save->setEnabled(canSave);
    m_reason->setVisible(reason.has_value());
    m_reason->setText(reason.value_or(QString()));
    // Without a reason the name is cleared, so callers may pass any text for it.
    accessibility::setName(*m_reason, reason ? reasonAccessibleName : QString());
    m_test->setVisible(canTest);
}
