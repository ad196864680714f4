#include "editor/BaselineHintRule.h"

#include "editor/OversizedTextRule.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace baselinehint {

namespace {

struct BaselineHint {
    Q_DECLARE_TR_FUNCTIONS(BaselineHint)
};

} // namespace

bool hasToggle(const QString& baseline)
{
    // A text of no more UTF-16 units than the threshold cannot hold more characters, so only longer ones are
    // counted.
    return baseline.size() > kToggleAfterCharacters
        && text::graphemeCountUpTo(baseline, kToggleAfterCharacters) > kToggleAfterCharacters;
}

QString lastSyncedText(const QString& baseline)
{
    // An oversized baseline is shown, even in full, by the part its field would show.
    const QString shown = oversizedtext::isOversized(baseline) ? oversizedtext::shownPart(baseline) + QChar(0x2026)
                                                               : baseline;
    return BaselineHint::tr("Last synced: %1").arg(baseline.isEmpty() ? BaselineHint::tr("no previous value") : shown);
}

QString toggleTitle(bool expanded)
{
    return expanded ? BaselineHint::tr("Collapse") : BaselineHint::tr("Show full");
}

QString restoreToolTip(const QString& baseline)
{
    return baseline.isEmpty() ? BaselineHint::tr("Clear this field — match the empty state from the last sync.")
                              : BaselineHint::tr("Replace the current value with the last-synced one. Only this "
                                                 "field is changed.");
}

QString restoreAccessibleText(const QString& baseline)
{
    return baseline.isEmpty() ? BaselineHint::tr("Restore: clear this field to match last sync")
                              : BaselineHint::tr("Restore this field to its last-synced value");
}

} // namespace baselinehint
