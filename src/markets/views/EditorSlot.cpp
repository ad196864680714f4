/*
 * Keeps one factory for the whole program and calls it once in each slot's constructor, with the
 * slot as parent, to fill the slot with an editor.
 */
#include "markets/views/EditorSlot.h"

#include <QVBoxLayout>

namespace {

EditorSlot::Factory& factory()
{
    // Created on first use, so installing a factory does not depend on the order in which static
    // objects are set up.
    static EditorSlot::Factory shared;
    return shared;
}

} // namespace

void EditorSlot::setFactory(Factory make)
{
    factory() = std::move(make);
}

bool EditorSlot::hasFactory()
{
    return bool(factory());
}

EditorSlot::EditorSlot(AppRecord& app, AppNavigationModel& nav, const std::optional<QString>& pinnedLocale,
                       const Callbacks& callbacks, QWidget* parent)
    : QWidget(parent)
    , m_pinned(pinnedLocale)
{
    setObjectName(QStringLiteral("editorSlot"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Asked only here: a slot made before the factory was installed stays empty even after one is.
    if (factory()) {
        m_editor = factory()(app, nav, pinnedLocale, callbacks, this);
        layout->addWidget(m_editor);
    }
}
