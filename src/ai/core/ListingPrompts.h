#pragma once

#include <QString>

class AppRecord;

// The user prompts that ask for more than one field at a time. Pure over the records: nothing is written.
namespace promptbuilder {

// A whole App Store listing for one locale: the app, the locale's current listing (the primary locale's when
// the target has none), the optional research and glossary blocks and the per-run brief (blank: none).
QString fullListingUserPrompt(const AppRecord& app, const QString& targetLocale, const QString& runBrief = {});

// The release notes of one locale, kept exactly as given, to translate into the target locale.
QString whatsNewTranslationUserPrompt(const QString& sourceLocale, const QString& targetLocale,
                                      const QString& sourceText, const AppRecord& app);

} // namespace promptbuilder
