/*
 * Shows the active workspace's symbol, description and shortcut in one row, which the constructor
 * builds once and render() refills from the navigation model at each change of the active view.
 */
#include "workspace/views/WorkspaceDescription.h"

#include "nav/AppNavigationModel.h"
#include "nav/Shortcuts.h"
#include "platform/text/Text.h"
#include "ui/widgets/Chip.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>

// The key cap must stay declared before the shortcut label in the class: members are initialized
// in declaration order, and the label is built into the cap.
WorkspaceDescription::WorkspaceDescription(AppNavigationModel& nav, QWidget* parent)
    : QWidget(parent)
    , m_nav(nav)
    , m_symbol(new SymbolLabel(appview::symbol(nav.activeView()), ColorRole::Tertiary, TextStyle::Caption2, this))
    , m_description(styledLabel(QString(), TextStyle::Caption2, ColorRole::Secondary, this))
    , m_keyCap(chip::box({ColorRole::Secondary, 0.12, 0.35, 0.5, 4, {5, 1, 5, 1}, 0}, this))
    , m_shortcut(chip::addText(m_keyCap, QString(), ColorRole::Secondary, TextStyle::Caption2, QFont::Bold))
{
    setObjectName(QStringLiteral("workspaceDescription"));
    m_description->setObjectName(QStringLiteral("workspaceDescriptionLabel"));
    m_keyCap->setObjectName(QStringLiteral("shortcutKeyCap"));
    m_shortcut->setFont(textstyle::monospaced(m_shortcut->font()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_symbol);
    row->addWidget(m_description);
    // Takes the spare width, so the key cap sits at the far end of the row.
    row->addStretch(1);
    row->addWidget(m_keyCap);
    connect(&m_nav, &AppNavigationModel::activeViewChanged, this, &WorkspaceDescription::render);
    // Both labels were created empty, and the signal reports only later changes.
    render();
}

void WorkspaceDescription::render()
{
    const AppView view = m_nav.activeView();
    const QString shortcut = shortcuts::label(shortcuts::workspace(view));
    m_symbol->setSymbol(appview::symbol(view));
    m_description->setText(appview::description(view));
    m_shortcut->setText(shortcut);
    m_keyCap->setToolTip(tr("Press %1 to switch back to this workspace from anywhere.").arg(shortcut));
    // One arg() call fills both places in a single pass, so a "%2" within the description would
    // stay as text.
    setAccessibleName(tr("%1 Shortcut %2.").arg(text::sentence(appview::description(view)), shortcut));
}
