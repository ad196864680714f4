#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

class PreviewSlot;

// What a gallery row says about its panel: the title, the description line, the status hint of what is still
// missing and the row's accessibility label. A headline or description in which nothing reads (white space,
// invisible characters) is none: the row names the panel "Untitled panel", asks for a description and hints
// at both as missing.
class GalleryRowText {
    Q_DECLARE_TR_FUNCTIONS(GalleryRowText)
public:
    // Whether something in the text reads (text::isBlank).
    static bool hasText(const QString& text);
    // The headline, or "Untitled panel" (titleIsPlaceholder tells which; the placeholder is drawn quieter).
    static QString title(const PreviewSlot& slot);
    static bool titleIsPlaceholder(const PreviewSlot& slot);
    // The AI description, or the line that asks for one.
    static QString description(const PreviewSlot& slot);
    // "Missing headline", "Missing description", "Missing headline + description", or none.
    static std::optional<QString> missingHint(const PreviewSlot& slot);
    static QString accessibilityText(const PreviewSlot& slot);
};
