#include "settings/views/SettingsView.h"

SettingsView::SettingsView(ModelContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("settingsView"));
}
