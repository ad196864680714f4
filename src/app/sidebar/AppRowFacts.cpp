#include "app/sidebar/AppRowFacts.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace approw {

namespace {

QString tr(const char* text, int n)
{
    return QCoreApplication::translate("AppRow", text, nullptr, n);
}

} // namespace

PendingCounts pendingCounts(const AppRecord& app)
{
    PendingCounts counts;
    for (const Localization* localization : app.localizations()) {
        if (localization->isDeleted())
            continue;
        if (localization->isDirty())
            ++counts.unpushed;
        if (localization->isOutOfSyncWithPrimary())
            ++counts.outOfSync;
    }
    return counts;
}

QString unpushedHelp(int count)
{
    const QString text = count == 1
        ? tr("%n locale has edits that haven't been pushed to the store yet — open this app and click Push.", count)
        : tr("%n locales have edits that haven't been pushed to the store yet — open this app and click Push.",
             count);
    return text;
}

QString outOfSyncHelp(int count)
{
    return count == 1
        ? tr("%n locale hasn't been refreshed since the primary locale changed — translations may be out of sync.",
             count)
        : tr("%n locales haven't been refreshed since the primary locale changed — translations may be out of "
             "sync.",
             count);
}

QString initial(const QString& name)
{
    return text::graphemePrefix(name, 1).toUpper();
}

} // namespace approw
