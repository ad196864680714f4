/*
 * Checks the rules an app record applies to its raw texts: which storefront it belongs to, whether
 * its metadata can be edited, and how a version state is worded. The records live without a store,
 * and most tests run a table of inputs through one rule. The last test ties two of the rules
 * together, so that the label shown and the permission to edit cannot drift apart.
 */
#include "model/records/AppRecord.h"

#include <gtest/gtest.h>

namespace {

// A null pointer stands for no value and u"" for a value that is empty. The tables need both,
// because the two give different results.
std::optional<QString> text(const char16_t* s)
{
    if (!s)
        return std::nullopt;
    return QString::fromUtf16(s);
}

TEST(AppRecordTest, NewRecordHoldsTheDefaults)
{
    // The time is taken before and after, so the record's own must lie between the two without the
    // test knowing it exactly.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const AppRecord app;
    EXPECT_EQ(app.ascId(), QString());
    EXPECT_EQ(app.primaryLocale(), QStringLiteral("en-US"));
    EXPECT_EQ(app.storefrontRaw(), QStringLiteral("appStore"));
    // Each of these is an optional, so a single true among them, meaning a value is present, fails
    // the check.
    EXPECT_FALSE(app.iconURL() || app.itunesTrackId() || app.packageName() || app.editableVersionState());
    EXPECT_GE(app.addedAt(), before);
    EXPECT_LE(app.addedAt(), QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(app.localizations().isEmpty() && app.keywords().isEmpty() && app.glossary().isEmpty());
}

// Any text but "playStore", including other spellings and an empty one, counts as the App Store.
TEST(AppRecordTest, StorefrontIsPlayStoreOnlyForItsExactRawText)
{
    const struct {
        const char16_t* raw;
        Storefront expected;
    } cases[] = {
        {u"playStore", Storefront::playStore},
        {u"appStore", Storefront::appStore},
        {u"", Storefront::appStore},
        {u"PlayStore", Storefront::appStore},
        {u"playstore", Storefront::appStore},
    };
    for (const auto& c : cases) {
        AppRecord app;
        app.setStorefrontRaw(QString::fromUtf16(c.raw));
        EXPECT_EQ(app.storefront(), c.expected) << QString::fromUtf16(c.raw).toStdString();
    }
    EXPECT_EQ(storefront::fromRaw(QStringLiteral("playStore")), Storefront::playStore);
    // The conversion reports a wrong spelling as no value; falling back to the App Store is left
    // to the record.
    EXPECT_EQ(storefront::fromRaw(QStringLiteral("AppStore")), std::nullopt);
}

// A Play app is editable even in READY_FOR_SALE, a state that closes an App Store app. For the App
// Store, no state at all is editable, but an empty or lowercase one is not, since states are
// compared exactly.
TEST(AppRecordTest, MetadataIsEditableForPlayAppsAndEditableVersionStates)
{
    const struct {
        const char16_t* storefront;
        const char16_t* state;  // null: no state
        bool editable;
    } cases[] = {
        {u"playStore", u"READY_FOR_SALE", true},
        {u"playStore", nullptr, true},
        {u"appStore", nullptr, true},
        {u"appStore", u"PREPARE_FOR_SUBMISSION", true},
        {u"appStore", u"DEVELOPER_REJECTED", true},
        {u"appStore", u"REJECTED", true},
        {u"appStore", u"METADATA_REJECTED", true},
        {u"appStore", u"WAITING_FOR_EXPORT_COMPLIANCE", true},
        {u"appStore", u"INVALID_BINARY", true},
        {u"appStore", u"DEVELOPER_REMOVED_FROM_SALE", true},
        {u"appStore", u"READY_FOR_SALE", false},
        {u"appStore", u"IN_REVIEW", false},
        {u"appStore", u"", false},
        {u"appStore", u"prepare_for_submission", false},
    };
    for (const auto& c : cases) {
        AppRecord app;
        app.setStorefrontRaw(QString::fromUtf16(c.storefront));
        app.setEditableVersionState(text(c.state));
        // A null state is printed as "(none)", because fromUtf16 needs a text to turn a failing
        // row into a readable message.
        EXPECT_EQ(app.isMetadataEditable(), c.editable) << QString::fromUtf16(c.state ? c.state : u"(none)").toStdString();
    }
}

// Known states have fixed labels and no state reads "Unknown". Any other is split at the
// underscores, empty pieces are dropped, and each word gets one capital: "PENDING__CONTRACT"
// becomes "Pending Contract", and "___" becomes an empty text. Accented letters change case as
// well. "ready_for_sale" takes this path too, because only the exact spelling has a fixed label.
TEST(AppRecordTest, VersionStateLabelsEveryRowAndTurnsOtherStatesIntoWords)
{
    const struct {
        const char16_t* state;
        const char16_t* label;
    } cases[] = {
        {nullptr, u"Unknown"},
        {u"PREPARE_FOR_SUBMISSION", u"Editable draft"},
        {u"DEVELOPER_REJECTED", u"You rejected \u00B7 editable"},
        {u"REJECTED", u"Rejected by Apple \u00B7 editable"},
        {u"METADATA_REJECTED", u"Metadata rejected \u00B7 editable"},
        {u"WAITING_FOR_EXPORT_COMPLIANCE", u"Waiting on export compliance \u00B7 editable"},
        {u"INVALID_BINARY", u"Invalid binary \u00B7 editable"},
        {u"DEVELOPER_REMOVED_FROM_SALE", u"Removed from sale \u00B7 editable"},
        {u"WAITING_FOR_REVIEW", u"Waiting for review"},
        {u"IN_REVIEW", u"In review"},
        {u"PENDING_DEVELOPER_RELEASE", u"Approved \u00B7 waiting on you to release"},
        {u"PROCESSING_FOR_APP_STORE", u"Processing for the App Store"},
        {u"PENDING_APPLE_RELEASE", u"Approved \u00B7 Apple will release"},
        {u"READY_FOR_SALE", u"Live on the App Store"},
        {u"REPLACED_WITH_NEW_VERSION", u"Replaced by a newer version"},
        {u"REMOVED_FROM_SALE", u"Removed from sale"},
        {u"ACCEPTED", u"Accepted"},
        // Everything else becomes words.
        {u"READY_FOR_REVIEW", u"Ready For Review"},
        {u"ready_for_sale", u"Ready For Sale"},
        {u"PENDING__CONTRACT", u"Pending Contract"},
        {u"_LEADING_AND_TRAILING_", u"Leading And Trailing"},
        {u"___", u""},
        {u"", u""},
        {u"\u00C9TAT_\u00C9DIT\u00C9", u"\u00C9tat \u00C9dit\u00E9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppRecord::versionStateLabel(text(c.state)), QString::fromUtf16(c.label));
}

// Guards against changing one list without the other: a state that becomes editable must also say
// so in its label, and the reverse.
TEST(AppRecordTest, EditableStatesAreExactlyThoseWhoseLabelsSaySo)
{
    // The 16 states with a fixed label in the table above, of which the first seven are editable.
    // A new state with its own label belongs in both places.
    const char16_t* states[] = {u"PREPARE_FOR_SUBMISSION", u"DEVELOPER_REJECTED", u"REJECTED", u"METADATA_REJECTED",
                                u"WAITING_FOR_EXPORT_COMPLIANCE", u"INVALID_BINARY", u"DEVELOPER_REMOVED_FROM_SALE",
                                u"WAITING_FOR_REVIEW", u"IN_REVIEW", u"PENDING_DEVELOPER_RELEASE",
                                u"PROCESSING_FOR_APP_STORE", u"PENDING_APPLE_RELEASE", u"READY_FOR_SALE",
                                u"REPLACED_WITH_NEW_VERSION", u"REMOVED_FROM_SALE", u"ACCEPTED"};
    for (const char16_t* s : states) {
        // A new record is an App Store app, so here the state alone decides.
        AppRecord app;
        app.setEditableVersionState(QString::fromUtf16(s));
        const QString label = AppRecord::versionStateLabel(QString::fromUtf16(s));
        // The draft's label does not end in the common suffix and has to be compared whole.
        const bool saysEditable = label == QStringLiteral("Editable draft") || label.endsWith(QStringLiteral("\u00B7 editable"));
        EXPECT_EQ(app.isMetadataEditable(), saysEditable) << label.toStdString();
    }
}

} // namespace
