#include "settings/views/SettingsView.h"

#include "settings/views/CredentialsForm.h"

#include <QScrollArea>
#include <QVBoxLayout>

SettingsView::SettingsView(ModelContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_credentials(new CredentialsForm)
{
    setObjectName(QStringLiteral("settingsView"));
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    pageLayout->addWidget(m_credentials);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("credentialsScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
