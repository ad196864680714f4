/*
 * Checks the preset functions against one fixed table, so a changed raw value, display name,
 * folder, pixel size or list order fails the test.
 */
#include "previews/PreviewDevicePreset.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewDevicePreset, ListsTheClassesLargestPhoneFirstWithTheirExportValues)
{
    struct Row {
        const char* raw;
        const char16_t* name;
        const char* folder;
        QSize size;
    };
    const Row rows[] = {
        {"iPhone6_9", u"iPhone 6.9\u2033 (1290 \u00d7 2796)", "iphone-6.9", {1290, 2796}},
        {"iPhone6_5", u"iPhone 6.5\u2033 (1242 \u00d7 2688)", "iphone-6.5", {1242, 2688}},
        {"iPhone5_5", u"iPhone 5.5\u2033 (1242 \u00d7 2208)", "iphone-5.5", {1242, 2208}},
        {"iPad13", u"iPad 13\u2033 (2064 \u00d7 2752)", "ipad-13", {2064, 2752}},
        {"iPad12_9", u"iPad 12.9\u2033 (2048 \u00d7 2732)", "ipad-12.9", {2048, 2732}},
    };
    const QList<PreviewDevicePreset> all = previewdevicepreset::allCases();
    // Stops the test on a wrong count, because the loop below indexes both lists up to 4.
    ASSERT_EQ(all.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(previewdevicepreset::rawValue(all[i]), QString::fromLatin1(rows[i].raw));
        EXPECT_EQ(previewdevicepreset::displayName(all[i]), QString::fromUtf16(rows[i].name));
        EXPECT_EQ(previewdevicepreset::exportFolderName(all[i]), QString::fromLatin1(rows[i].folder));
        EXPECT_EQ(previewdevicepreset::pixelSize(all[i]), rows[i].size);
        // The lookup returns an optional, and an empty one is unequal to any preset, so an unknown
        // raw value fails here too.
        EXPECT_EQ(previewdevicepreset::fromRaw(QString::fromLatin1(rows[i].raw)), all[i]);
    }
    // Lookup is case-sensitive: "iPad13" is found, "ipad13" is not.
    EXPECT_FALSE(previewdevicepreset::fromRaw(QStringLiteral("ipad13")).has_value());
}

} // namespace
