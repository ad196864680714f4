/*
 * Runs the choice of version and app info over small tables and compares the id chosen. For
 * versions the state's rank decides first, then the creation date, then the order received; app
 * infos go by state and order. A pinned version is looked up by its id alone, without any ranking.
 * The helper that parses the short notation keeps each case readable on a line or two.
 */
#include "sync/pull/VersionChoice.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using versionchoice::chooseAppInfo;
using versionchoice::chooseVersion;
using versionchoice::findPinnedVersion;

// "id:STATE@day": a version in a state (none when "-") created on a day of March 2024 (undated without "@").
ASCAppStoreVersion version(const char* text)
{
    // For "prep:PREPARE_FOR_SUBMISSION@10" this gives the id "prep", the state before the "@" and
    // the tenth of March. The platform and version string are the same for all versions, so they
    // cannot influence a choice.
    const QString s = QString::fromLatin1(text);
    const QString id = s.section(u':', 0, 0);
    const QString rest = s.section(u':', 1);
    const QString state = rest.section(u'@', 0, 0);
    ASCAppStoreVersion v{id, QStringLiteral("IOS"), QStringLiteral("1.0"), std::nullopt, std::nullopt};
    // With "-" the state stays an empty optional, which differs from a state whose name is not in
    // the table.
    if (state != u"-")
        v.state = state;
    // A fixed time in UTC makes two versions of the same day exactly equal in date, whatever time
    // zone the machine is in.
    if (rest.contains(u'@'))
        v.createdDate = QDateTime(QDate(2024, 3, rest.section(u'@', 1).toInt()), QTime(12, 0), QTimeZone::utc());
    return v;
}

QString chosenId(const std::optional<ASCAppStoreVersion>& v)
{
    // A text for "nothing chosen" lets one comparison cover both outcomes.
    return v ? v->id : QStringLiteral("(none)");
}

struct VersionCase {
    const char* name;
    QList<const char*> versions;
    const char* chosen;
};

TEST(VersionChoiceTest, ChoosesTheNewestVersionInTheBestRankedState)
{
    // In the case with the whole table the dates run against the rank: s8 is the newest and s4 the
    // oldest, and s4 still wins. Dates matter across states only when nothing ranks, as with
    // INVALID_BINARY of day 3 against REPLACED_WITH_NEW_VERSION of day 1.
    const VersionCase cases[] = {
        {"the version being prepared beats a newer live one",
         {"live:READY_FOR_SALE@20", "prep:PREPARE_FOR_SUBMISSION@10"}, "prep"},
        {"two being prepared: the later created", {"old:PREPARE_FOR_SUBMISSION@1", "new:PREPARE_FOR_SUBMISSION@2"},
         "new"},
        {"equal dates: the one received first", {"a:PREPARE_FOR_SUBMISSION@5", "b:PREPARE_FOR_SUBMISSION@5"}, "a"},
        {"undated sorts after every dated one", {"undated:REJECTED", "dated:REJECTED@1"}, "dated"},
        {"undated is chosen when it alone has the state", {"undated:REJECTED", "live:READY_FOR_SALE@9"},
         "undated"},
        {"rejected outranks in review", {"review:IN_REVIEW@9", "rejected:REJECTED@1"}, "rejected"},
        {"every state of the table in its order",
         {"s8:READY_FOR_SALE@8", "s7:PENDING_DEVELOPER_RELEASE@7", "s6:IN_REVIEW@6", "s5:WAITING_FOR_REVIEW@5",
          "s4:METADATA_REJECTED@4"},
         "s4"},
        {"no state never matches: the newest wins only when nothing ranks", {"nostate:-@9", "live:READY_FOR_SALE@1"},
         "live"},
        {"states outside the table: the newest dated",
         {"replaced:REPLACED_WITH_NEW_VERSION@1", "invalid:INVALID_BINARY@3", "nodate:INVALID_BINARY"}, "invalid"},
        {"nothing dated and nothing ranks: the first received", {"x:-", "y:INVALID_BINARY"}, "x"},
        {"no versions", {}, "(none)"},
    };
    for (const VersionCase& c : cases) {
        // Keeps the order of the table, on which the cases with equal or absent dates depend.
        QList<ASCAppStoreVersion> versions;
        for (const char* v : c.versions)
            versions.append(version(v));
        EXPECT_EQ(chosenId(chooseVersion(versions)), QString::fromLatin1(c.chosen)) << c.name;
    }
}

TEST(VersionChoiceTest, APinnedVersionIsFoundOnlyWhileListed)
{
    const QList<ASCAppStoreVersion> versions{version("prep:PREPARE_FOR_SUBMISSION@2"),
                                             version("live:READY_FOR_SALE@1")};
    // A pinned id that is no longer listed gives nothing, not the next best version, so the caller
    // can tell that the pin has lost its target.
    const struct {
        std::optional<QString> pinned;
        const char* found;
    } cases[] = {
        {QStringLiteral("live"), "live"},  // wins over the version being prepared
        {QStringLiteral("gone"), "(none)"},
        {std::nullopt, "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenId(findPinnedVersion(versions, c.pinned)), QString::fromLatin1(c.found))
            << c.pinned.value_or(QStringLiteral("(nothing pinned)")).toStdString();
}

TEST(VersionChoiceTest, ChoosesTheAppInfoInTheBestRankedState)
{
    // States fall into three groups: ranked ones, retired ones, and the rest, which includes
    // having no state. The rest is taken when nothing ranks, so WAITING_FOR_REVIEW wins over
    // REMOVED_FROM_SALE. A retired app info is not chosen even when it is all there is.
    const struct {
        const char* name;
        QList<ASCAppInfo> infos;
        const char* chosen;
    } cases[] = {
        {"being prepared beats ready for distribution, whatever the order",
         {{"live", QStringLiteral("READY_FOR_DISTRIBUTION")}, {"prep", QStringLiteral("PREPARE_FOR_SUBMISSION")}},
         "prep"},
        {"the first of two in one state", {{"a", QStringLiteral("ACCEPTED")}, {"b", QStringLiteral("ACCEPTED")}}, "a"},
        {"ready for review outranks approved",
         {{"approved", QStringLiteral("APPROVED")}, {"review", QStringLiteral("READY_FOR_REVIEW")}}, "review"},
        {"replaced loses to one without a state",
         {{"replaced", QStringLiteral("REPLACED_WITH_NEW_INFO")}, {"nostate", std::nullopt}}, "nostate"},
        {"a state outside both tables is taken by the fallback",
         {{"removed", QStringLiteral("REMOVED_FROM_SALE")}, {"waiting", QStringLiteral("WAITING_FOR_REVIEW")}},
         "waiting"},
        {"all retired: none",
         {{"a", QStringLiteral("REPLACED_WITH_NEW_INFO")}, {"b", QStringLiteral("DEVELOPER_REMOVED_FROM_SALE")},
          {"c", QStringLiteral("REMOVED_FROM_SALE")}},
         "(none)"},
        {"no app infos", {}, "(none)"},
    };
    for (const auto& c : cases) {
        // The result may be empty, so its id is read only after the test for a value.
        const auto chosen = chooseAppInfo(c.infos);
        EXPECT_EQ(chosen ? chosen->id : QStringLiteral("(none)"), QString::fromLatin1(c.chosen)) << c.name;
    }
}

} // namespace
