#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class ModelContext;
class PreviewSlot;

// How a panel's look travels to its counterparts in other locales. Panels of one app correspond across locales
// when their orderIndex values are equal; captions stay each locale's own.
namespace panelcopies {

// Every panel of the app (by ascId), all locales, in ascending orderIndex; equal indexes in identity order.
QList<PreviewSlot*> appPanels(ModelContext& context, const QString& appAscId);
// The panels of one locale among `panels`, in gallery order (a stable sort by orderIndex).
QList<PreviewSlot*> galleryOf(const QList<PreviewSlot*>& panels, const QString& locale);

// The screenshot with its pixel size, the colours, the layout, the device and caption placement and the font of
// `source` onto `target`, then target's updatedAt. Texts, description and identity stay the target's.
void copyDesign(const PreviewSlot& source, PreviewSlot& target, const QDateTime& now);

// Pushes the look of `locale`'s panels onto the panels with the same orderIndex in every other locale that
// holds panels among `appPanels`; never creates a panel. Where two panels of `locale` share an index, the first
// in gallery order is the source. Saves once when some other locale holds panels (a failed save is left
// pending); gives the number of panels written.
qsizetype applyLayoutToOtherLocales(ModelContext& context, const QList<PreviewSlot*>& appPanels,
                                    const QString& locale);

} // namespace panelcopies
