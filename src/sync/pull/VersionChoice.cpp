/*
 * Picks by walking a table of states from best to worst and, for each state, the candidates in
 * order, so a better state beats an earlier position. When no candidate has a listed state, each
 * chooser falls back by its own rule.
 */
#include "sync/pull/VersionChoice.h"

#include <algorithm>

namespace versionchoice {

// The order is the ranking, and the texts are compared exactly with the state received, so moving
// or respelling an entry changes which version is edited.
const QStringList& versionStatePreference()
{
    static const QStringList states{
        QStringLiteral("PREPARE_FOR_SUBMISSION"), QStringLiteral("DEVELOPER_REJECTED"),
        QStringLiteral("REJECTED"),               QStringLiteral("METADATA_REJECTED"),
        QStringLiteral("WAITING_FOR_REVIEW"),     QStringLiteral("IN_REVIEW"),
        QStringLiteral("PENDING_DEVELOPER_RELEASE"), QStringLiteral("READY_FOR_SALE"),
    };
    return states;
}

const QStringList& appInfoStatePreference()
{
    static const QStringList states{
        QStringLiteral("PREPARE_FOR_SUBMISSION"), QStringLiteral("DEVELOPER_REJECTED"),
        QStringLiteral("REJECTED"),               QStringLiteral("METADATA_REJECTED"),
        QStringLiteral("READY_FOR_REVIEW"),       QStringLiteral("READY_FOR_DISTRIBUTION"),
        QStringLiteral("ACCEPTED"),               QStringLiteral("APPROVED"),
    };
    return states;
}

const QStringList& retiredAppInfoStates()
{
    static const QStringList states{QStringLiteral("REPLACED_WITH_NEW_INFO"),
                                    QStringLiteral("DEVELOPER_REMOVED_FROM_SALE"),
                                    QStringLiteral("REMOVED_FROM_SALE")};
    return states;
}

std::optional<ASCAppInfo> chooseAppInfo(const QList<ASCAppInfo>& infos)
{
    // For READY_FOR_DISTRIBUTION followed by PREPARE_FOR_SUBMISSION the second is returned,
    // because its state is tried first.
    for (const QString& state : appInfoStatePreference()) {
        for (const ASCAppInfo& info : infos) {
            if (info.state == state)
                return info;
        }
    }
    for (const ASCAppInfo& info : infos) {
        // Accepts a state that neither table knows, and tests for an absent state before reading
        // it.
        if (!info.state || !retiredAppInfoStates().contains(*info.state))
            return info;
    }
    return std::nullopt;
}

std::optional<ASCAppStoreVersion> findPinnedVersion(const QList<ASCAppStoreVersion>& versions,
                                                    const std::optional<QString>& pinnedVersionId)
{
    if (!pinnedVersionId)
        return std::nullopt;
    for (const ASCAppStoreVersion& version : versions) {
        if (version.id == *pinnedVersionId)
            return version;
    }
    return std::nullopt;
}

std::optional<ASCAppStoreVersion> chooseVersion(const QList<ASCAppStoreVersion>& versions)
{
    if (versions.isEmpty())
        return std::nullopt;
    QList<ASCAppStoreVersion> newestFirst = versions;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const ASCAppStoreVersion& a, const ASCAppStoreVersion& b) {
                         // Two undated versions compare as equal, which keeps the ordering valid
                         // for the sort. Undated, March, May becomes May, March, undated.
                         if (!a.createdDate || !b.createdDate)
                             return a.createdDate.has_value() && !b.createdDate.has_value();
                         return *a.createdDate > *b.createdDate;
                     });
    // An older version in PREPARE_FOR_SUBMISSION wins over a newer one in READY_FOR_SALE; date
    // decides only between versions of the same state.
    for (const QString& state : versionStatePreference()) {
        for (const ASCAppStoreVersion& version : newestFirst) {
            if (version.state == state)
                return version;
        }
    }
    // The early return for an empty list guarantees that there is a front element.
    return newestFirst.front();
}

} // namespace versionchoice
