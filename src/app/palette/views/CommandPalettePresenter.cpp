#include "app/palette/views/CommandPalettePresenter.h"

#include "app/palette/views/CommandPaletteView.h"
#include "app/sidebar/AppListQuery.h"
#include "nav/AppNavigationModel.h"
#include "ui/content/SheetPresenter.h"

#include <QWidget>

CommandPalettePresenter::CommandPalettePresenter(AppNavigationModel& nav, const AppListQuery& apps, QWidget* host)
    : QObject(host)
    , m_nav(nav)
    , m_apps(apps)
    , m_host(host)
{
    connect(&nav, &AppNavigationModel::showCommandPaletteChanged, this, &CommandPalettePresenter::sync);
}

CommandPaletteView* CommandPalettePresenter::palette() const
{
    return m_palette;
}

void CommandPalettePresenter::sync()
{
    const bool wanted = m_nav.showCommandPalette();
    if (!wanted && m_palette) {
        m_palette->reject();
        return;
    }
    if (!wanted || m_palette)
        return;
    m_palette = new CommandPaletteView(m_apps.apps(), m_nav, m_host->window());
    // Apps added or removed while it is open are searched from its next rebuild on.
    connect(&m_apps, &AppListQuery::appsChanged, m_palette,
            [palette = m_palette.data(), this] { palette->setApps(m_apps.apps()); });
    connect(m_palette, &QDialog::finished, this, [this] {
        m_palette = nullptr;  // closing already
        m_nav.setShowCommandPalette(false);
    });
    // Its rows select apps and open the window's sheets: asked for while a sheet is up (its shortcut works in every
    // window), it would act behind the sheet, on what the sheet was opened for. It is turned down there.
    SheetPresenter::of(m_host).present(m_palette, SheetPresenter::WhenCovered::turnDown);
}
