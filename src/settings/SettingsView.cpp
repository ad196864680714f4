/*
 * Passes the parent on and gives the widget its name.
 */
#include "settings/SettingsView.h"

SettingsView::SettingsView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsView"));
}
