#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The store's device classes a panel is exported for, in the order every picker lists them. Never stored in a
// panel: the workspace and the export sheet keep their own choice.
enum class PreviewDevicePreset { iPhone6_9, iPhone6_5, iPhone5_5, iPad13, iPad12_9 };

namespace previewdevicepreset {

QList<PreviewDevicePreset> allCases();
QString rawValue(PreviewDevicePreset preset);
// Exact and case-sensitive; any other text gives no value.
std::optional<PreviewDevicePreset> fromRaw(const QString& raw);
QString displayName(PreviewDevicePreset preset);
QString exportFolderName(PreviewDevicePreset preset);
// The exact export size in pixels; its ratio also sizes the on-screen preview.
QSize pixelSize(PreviewDevicePreset preset);

} // namespace previewdevicepreset
