#include "previews/GalleryRowText.h"

#include "model/records/PreviewSlot.h"
#include "platform/text/Text.h"

bool GalleryRowText::hasText(const QString& text)
{
    return !text::isBlank(text);
}

bool GalleryRowText::titleIsPlaceholder(const PreviewSlot& slot)
{
    return !hasText(slot.headline());
}

QString GalleryRowText::title(const PreviewSlot& slot)
{
    return titleIsPlaceholder(slot) ? tr("Untitled panel") : slot.headline();
}

QString GalleryRowText::description(const PreviewSlot& slot)
{
    return hasText(slot.aiDescription()) ? slot.aiDescription()
                                         : tr("No AI description yet — click Describe in the editor");
}

std::optional<QString> GalleryRowText::missingHint(const PreviewSlot& slot)
{
    const bool headline = !hasText(slot.headline());
    const bool description = !hasText(slot.aiDescription());
    if (headline && description)
        return tr("Missing headline + description");
    if (headline)
        return tr("Missing headline");
    if (description)
        return tr("Missing description");
    return std::nullopt;
}

QString GalleryRowText::accessibilityText(const PreviewSlot& slot)
{
    const std::optional<QString> hint = missingHint(slot);
    if (!hint)
        return title(slot);
    return tr("%1 %2").arg(text::sentence(title(slot)), text::sentence(*hint)).trimmed();
}
