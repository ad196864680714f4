/*
 * Works out what the brief editor and the card show, keeping no state: a draft is counted as
 * typed, while storing, showing and comparing all pass through toStore(), so the three agree on
 * which texts are the same brief.
 */
#include "overview/AppBrief.h"

#include "platform/text/Text.h"

#include <QKeySequence>

qsizetype AppBrief::draftCount(const QString& draft)
{
    return text::isBlank(draft) ? 0 : text::graphemeCount(draft);
}

QString AppBrief::hintText(const QString& draft)
{
    if (text::isBlank(draft))
        return tr("What it does · who it's for · what's different");
    const qsizetype count = draftCount(draft);
    // Strictly above the limit: 1500 characters still get the approaching hint and 1501 the longer
    // warning, the same edge at which counter() turns semibold.
    if (count > kSoftLimit)
        return tr("Past %1 chars — AI prompts work best when this is concise. Drafts get more on-brand the tighter you "
                  "keep this.")
            .arg(kSoftLimit);
    if (count >= kApproach)
        return tr("Approaching the %1-char soft limit — the tighter the brief, the more on-brand AI drafts get.")
            .arg(kSoftLimit);
    return tr("%1 to save · %2 to cancel")
        .arg(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText),
             QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText));
}

AppBrief::Counter AppBrief::counter(qsizetype count)
{
    if (count < kApproach)
        return Counter{};
    return Counter{ColorRole::Orange, 1.0, count > kSoftLimit};
}

QString AppBrief::counterText(qsizetype count)
{
    return tr("%1 / %2").arg(count).arg(kSoftLimit);
}

bool AppBrief::canSave(const QString& draft, const QString& storedBrief)
{
    // Both sides are normalized, so white space left around the stored brief does not enable a
    // save by itself, while clearing a brief that reads as something does.
    return toStore(draft) != toStore(storedBrief);
}

QString AppBrief::toStore(const QString& draft)
{
    return text::emptyIfBlank(text::trimWhitespace(draft));
}

QString AppBrief::shown(const QString& storedBrief)
{
    return toStore(storedBrief);
}

QString AppBrief::summaryCount(const QString& storedBrief)
{
    return text::countedNoun(text::graphemeCount(shown(storedBrief)), tr("char"));
}
