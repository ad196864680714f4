#include "app/MainWindow.h"

#include "app/MenuCommands.h"
#include "app/SheetPresenter.h"

MainWindow::MainWindow(ModelContext& context, UpdaterController& updater, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_sheets(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvix"));
    resize(kDefaultSize);
    menus::install(this, updater);
    // The root view takes this place.
    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("rootView"));
    setCentralWidget(root);
}
