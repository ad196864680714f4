#pragma once

#include <QString>

#include <optional>

class AppRecord;

// The pieces that most user prompts of the AI core share. Like every promptbuilder function they read the
// records and never write them.
namespace promptbuilder {

// "APP BRIEF (…):" and the app's brief, trimmed; nothing when the brief is blank.
std::optional<QString> appBriefBlock(const AppRecord& app);

// The app's glossary rules for one target locale: terms kept unchanged everywhere, terms with a forced
// translation for this locale, and terms to translate naturally. Nothing when the app has no usable term.
std::optional<QString> glossaryBlock(const AppRecord& app, const QString& targetLocale);

// The research block of the app's tracked keywords for the target locale's storefront, all of them.
std::optional<QString> researchBlock(const AppRecord& app, const QString& targetLocale);

// An optional block as a prompt inserts it: two line feeds and the block, or nothing.
QString blockPart(const std::optional<QString>& block);

} // namespace promptbuilder
