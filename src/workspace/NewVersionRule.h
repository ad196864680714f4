#pragma once

#include <QString>

#include <optional>

class AppRecord;

// What the sheet that asks for a new App Store version needs to know of the app: the version being edited, as
// the last pull from App Store Connect left it. Both are absent until a version has been pulled.
struct EditedVersion {
    std::optional<QString> platform;       // "IOS", "MAC_OS", "TV_OS", "VISION_OS"
    std::optional<QString> versionString;  // "1.0.3"
};

// The rules of asking for a new App Store version; whether App Store Connect accepts the string is its own call.
namespace newversion {

EditedVersion editedVersionOf(const AppRecord& app);

// "macOS", "tvOS", "visionOS"; "iOS" for every other code and for none (exact, case-sensitive).
QString platformName(const std::optional<QString>& platformCode);

// The version after `after`: its dot-separated numbers with the last one raised by one ("2.3.9" gives
// "2.3.10", "1.05" gives "1.6"). Empty pieces are skipped and a piece that is not a whole number counts as 0;
// with no piece at all the text comes back unchanged. So does a last number that cannot grow any further.
QString suggestedNextVersion(const QString& after);

// What the version field starts with: the version after the edited one, or after "1.0" when none was pulled.
QString prefill(const std::optional<QString>& editedVersionString);

// Whether the typed text may be sent: something in it reads (text::isBlank), so a text of spaces, line breaks or
// characters that draw nothing is no version. What is sent is the text with spaces and tabs trimmed from its ends.
bool canCreate(const QString& typed);

} // namespace newversion
