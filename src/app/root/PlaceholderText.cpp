/*
 * Chooses the wording of the detail column's placeholders from a pull status, stored credentials
 * or an app count, and judges whether a pull's error message concerns credentials. The functions
 * keep no state between calls.
 */
#include "app/root/PlaceholderText.h"

#include "nav/Shortcuts.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace placeholder {

namespace {

// Gives these free functions a tr() with a translation context of its own; renaming the context
// would detach existing translations.
struct PlaceholderText {
    Q_DECLARE_TR_FUNCTIONS(RootPlaceholder)
};

// The comparison is case-sensitive, so needles must be lower case and the haystack already
// lowered.
bool containsAny(const QString& haystack, std::initializer_list<const char*> needles)
{
    for (const char* needle : needles) {
        if (haystack.contains(QLatin1String(needle)))
            return true;
    }
    return false;
}

} // namespace

// Tests the lowered message in two steps: signs that suffice alone, then "invalid", which needs a
// second word. "Invalid token" counts; "invalid locale" does not.
bool isCredentialError(const QString& message)
{
    const QString lower = message.toLower();
    // The status as a number of its own: the quoted answer carries request ids and addresses whose digits
    // would otherwise pass for one ("id": "…-4013-…" on a server error).
    static const QRegularExpression status(QStringLiteral("(?<![0-9a-z])40[13](?![0-9a-z])"));
    if (lower.contains(status) || containsAny(lower, {"unauthor", "forbidden", ".p8", "issuer"}))
        return true;
    return lower.contains(QLatin1String("invalid")) && containsAny(lower, {"key", "token", "jwt"});
}

// A running pull with a total of 0 has no known count yet, so it gets no determinate bar.
bool hasDeterminateProgress(const SyncStatus& status)
{
    return status.kind == SyncStatus::Kind::running && status.total > 0;
}

QString pullingTitle(const SyncStatus& status)
{
    if (status.kind == SyncStatus::Kind::running)
        return PlaceholderText::tr("Pulling localizations…");
    return PlaceholderText::tr("Pulling your apps from App Store Connect…");
}

// The wording follows the pull: listing apps before it runs, reading metadata while the total is
// 0, then the count, such as "3 of 12 apps fetched" for done 3 and total 12.
QString pullingDetail(const SyncStatus& status)
{
    if (status.kind != SyncStatus::Kind::running)
        return PlaceholderText::tr(
            "This usually takes a few seconds. We're listing every app on your account before fetching "
            "localized content.");
    if (status.total < 1)
        return PlaceholderText::tr("Reading metadata for every locale on every app.");
    // The service counts apps while it pulls their locales, so the count names apps.
    return PlaceholderText::tr(
               "%1 of %2 apps fetched. Hang tight — this can take a moment for accounts with many languages.")
        .arg(status.done)
        .arg(status.total);
}

// Having both stores' credentials and having neither both end at the last sentence, which names
// both ways in.
QString noAppsDescription(bool hasASCCreds, bool hasPlayCreds)
{
    if (hasASCCreds && !hasPlayCreds)
        return PlaceholderText::tr("Pull your apps from App Store Connect to populate this list.");
    if (!hasASCCreds && hasPlayCreds)
        return PlaceholderText::tr(
            "Add a Google Play package to populate this list, or connect App Store Connect in Settings.");
    return PlaceholderText::tr("Pull your apps from App Store Connect, or register a Google Play package.");
}

// Both values go into one arg() call, so a percent sign in the first could not be taken for the
// place of the second.
QString selectAppDescription(qsizetype appCount)
{
    return PlaceholderText::tr("%1 synced. Pick one from the sidebar, jump with %2, or start with the first one below.")
        .arg(text::countedNoun(appCount, PlaceholderText::tr("app")), shortcuts::label(shortcuts::commandPalette()));
}

QString jumpButtonTitle()
{
    return PlaceholderText::tr("Jump with %1").arg(shortcuts::label(shortcuts::commandPalette()));
}

} // namespace placeholder
