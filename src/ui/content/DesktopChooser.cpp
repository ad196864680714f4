#include "ui/content/DesktopChooser.h"

#include <QDialog>
#include <QWidget>

namespace desktopchooser {

void open(QDialog* chooser, QWidget* asker, std::function<void()> answered)
{
    Q_ASSERT(chooser->parentWidget() == asker);
    chooser->setWindowModality(Qt::WindowModal);
    // Tied to the asker: once it is gone, no answer reaches it.
    QObject::connect(chooser, &QDialog::accepted, asker, std::move(answered));
    QObject::connect(chooser, &QDialog::finished, chooser, &QObject::deleteLater);
    chooser->open();
}

} // namespace desktopchooser
