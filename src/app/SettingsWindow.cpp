#include "app/SettingsWindow.h"

#include "settings/views/SettingsView.h"

#include <QVBoxLayout>

SettingsWindow::SettingsWindow(ModelContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_view(new SettingsView(context, this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(kDefaultSize);
}
