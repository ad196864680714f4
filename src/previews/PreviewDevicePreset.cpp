/*
 * Maps each device preset to its raw text, display name, export folder and pixel size. The
 * functions share one constant table and use the enum's integer value as the row index; fromRaw()
 * goes the other way by searching the presets of allCases().
 */
#include "previews/PreviewDevicePreset.h"

namespace {

struct Preset {
    const char* raw;
    const char16_t* name;
    const char* folder;
    int width;
    int height;
};

// Rows must stand in the enum's order, since nothing else links them: iPad13 has the value 3 and
// so reads the fourth row, 2064 × 2752.
const Preset kPresets[] = {
    {"iPhone6_9", u"iPhone 6.9\u2033 (1290 \u00d7 2796)", "iphone-6.9", 1290, 2796},
    {"iPhone6_5", u"iPhone 6.5\u2033 (1242 \u00d7 2688)", "iphone-6.5", 1242, 2688},
    {"iPhone5_5", u"iPhone 5.5\u2033 (1242 \u00d7 2208)", "iphone-5.5", 1242, 2208},
    {"iPad13", u"iPad 13\u2033 (2064 \u00d7 2752)", "ipad-13", 2064, 2752},
    {"iPad12_9", u"iPad 12.9\u2033 (2048 \u00d7 2732)", "ipad-12.9", 2048, 2732},
};

} // namespace

namespace previewdevicepreset {

// A preset left out here would also be unknown to fromRaw().
QList<PreviewDevicePreset> allCases()
{
    return {PreviewDevicePreset::iPhone6_9, PreviewDevicePreset::iPhone6_5, PreviewDevicePreset::iPhone5_5,
            PreviewDevicePreset::iPad13, PreviewDevicePreset::iPad12_9};
}

QString rawValue(PreviewDevicePreset preset)
{
    return QString::fromLatin1(kPresets[int(preset)].raw);
}

std::optional<PreviewDevicePreset> fromRaw(const QString& raw)
{
    for (PreviewDevicePreset p : allCases()) {
        if (rawValue(p) == raw)
            return p;
    }
    return std::nullopt;
}

QString displayName(PreviewDevicePreset preset)
{
    return QString::fromUtf16(kPresets[int(preset)].name);
}

QString exportFolderName(PreviewDevicePreset preset)
{
    return QString::fromLatin1(kPresets[int(preset)].folder);
}

QSize pixelSize(PreviewDevicePreset preset)
{
    return {kPresets[int(preset)].width, kPresets[int(preset)].height};
}

} // namespace previewdevicepreset
