#include "workspace/views/FrameHeader.h"

#include "ui/widgets/FocusChain.h"
#include "workspace/views/FirstFit.h"
#include "workspace/views/FrameToolbar.h"
#include "workspace/views/HeaderIdentity.h"
#include "workspace/views/WorkspaceDescription.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceSwitcher.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

FrameHeader::FrameHeader(WorkspaceFrameController& frame, QWidget* parent)
    : QWidget(parent)
    , m_identity(new HeaderIdentity(frame, this))
    , m_toolbars(new FirstFit(Qt::AlignRight, this))
    , m_wide(new FrameToolbar(frame, false))
    , m_compact(new FrameToolbar(frame, true))
    , m_switcher(new WorkspaceSwitcher(frame, this))
{
    setObjectName(QStringLiteral("frameHeader"));
    m_toolbars->setObjectName(QStringLiteral("toolbar"));
    m_toolbars->addForm(m_wide);
    m_toolbars->addForm(m_compact);
    const auto markCurrent = [this] {
        m_wide->setCurrent(m_toolbars->currentForm() == m_wide);
        m_compact->setCurrent(m_toolbars->currentForm() == m_compact);
    };
    connect(m_toolbars, &FirstFit::currentChanged, this, markCurrent);
    markCurrent();
    // The toolbars were made on their own and joined the chain when they came in, after the switcher below them.
    focuschain::placeAfter(m_identity, focuschain::stopsIn(m_toolbars));

    // The name keeps its width first; the toolbar takes what is left and the name shortens only when even the
    // compact toolbar would not fit.
    m_identity->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* identityRow = new QHBoxLayout;
    identityRow->setSpacing(10);
    identityRow->addWidget(m_identity, 0);
    identityRow->addSpacing(12);
    identityRow->addWidget(m_toolbars, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    column->addLayout(identityRow);
    column->addWidget(m_switcher);
    column->addWidget(new WorkspaceDescription(frame.nav(), this));
}

FrameToolbar* FrameHeader::toolbar() const
{
    return static_cast<FrameToolbar*>(m_toolbars->currentForm());
}
