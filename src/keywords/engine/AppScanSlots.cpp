#include "keywords/engine/AppScanSlots.h"

AppScanSlots& AppScanSlots::instance()
{
    static AppScanSlots shared;
    return shared;
}

AppScanSlots::Slot::Slot(const AppRecord* app)
{
    AppScanSlots& all = instance();
    if (app && !all.m_busy.contains(app)) {
        all.m_busy.insert(app);
        m_app = app;
    }
}

AppScanSlots::Slot::~Slot()
{
    if (!m_app)
        return;
    AppScanSlots& all = instance();
    all.m_busy.remove(m_app);
    // Announced on a later turn: whoever waits for the app starts its own scan from a clean stack, not from
    // inside the end of the one that just finished.
    QMetaObject::invokeMethod(&all, &AppScanSlots::released, Qt::QueuedConnection);
}
