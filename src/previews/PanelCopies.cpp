#include "previews/PanelCopies.h"

#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/PreviewSlot.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace panelcopies {

QList<PreviewSlot*> appPanels(ModelContext& context, const QString& appAscId)
{
    return context.fetch<PreviewSlot>(field("appAscId") == appAscId, {ascending("orderIndex")});
}

QList<PreviewSlot*> galleryOf(const QList<PreviewSlot*>& panels, const QString& locale)
{
    QList<PreviewSlot*> gallery;
    for (PreviewSlot* panel : panels) {
        if (!panel->isDeleted() && panel->locale() == locale)
            gallery.append(panel);
    }
    std::stable_sort(gallery.begin(), gallery.end(),
                     [](const PreviewSlot* a, const PreviewSlot* b) { return a->orderIndex() < b->orderIndex(); });
    return gallery;
}

void copyDesign(const PreviewSlot& source, PreviewSlot& target, const QDateTime& now)
{
    target.setSourceImageData(source.sourceImageData());
    target.setSourceWidth(source.sourceWidth());
    target.setSourceHeight(source.sourceHeight());
    target.setBackgroundHex(source.backgroundHex());
    target.setTextColorHex(source.textColorHex());
    target.setLayoutRaw(source.layoutRaw());
    target.setPhoneOffsetX(source.phoneOffsetX());
    target.setPhoneOffsetY(source.phoneOffsetY());
    target.setPhoneScale(source.phoneScale());
    target.setHeadlineOffsetX(source.headlineOffsetX());
    target.setHeadlineOffsetY(source.headlineOffsetY());
    target.setHeadlineScale(source.headlineScale());
    target.setFontName(source.fontName());
    target.setUpdatedAt(now);
}

qsizetype applyLayoutToOtherLocales(ModelContext& context, const QList<PreviewSlot*>& appPanels,
                                    const QString& locale)
{
    QHash<qint64, const PreviewSlot*> sources;
    for (const PreviewSlot* panel : galleryOf(appPanels, locale)) {
        if (!sources.contains(panel->orderIndex()))
            sources.insert(panel->orderIndex(), panel);
    }
    QSet<QString> targetLocales;
    for (const PreviewSlot* panel : appPanels) {
        if (!panel->isDeleted() && panel->locale() != locale)
            targetLocales.insert(panel->locale());
    }
    if (targetLocales.isEmpty())
        return 0;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    qsizetype written = 0;
    for (PreviewSlot* panel : appPanels) {
        if (panel->isDeleted() || panel->locale() == locale)
            continue;
        if (const PreviewSlot* source = sources.value(panel->orderIndex())) {
            copyDesign(*source, *panel, now);
            ++written;
        }
    }
    context.saveLeavingFailure();
    return written;
}

} // namespace panelcopies
