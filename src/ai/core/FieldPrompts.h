#pragma once

#include "ai/core/KeywordResearchBlock.h"
#include "model/records/AIField.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class Localization;

// The prompts of per-field variants and the reading of their replies. Pure over the records: nothing is written.
namespace promptbuilder {

// The user's override exactly as stored when it is given and not empty (no research rules then); otherwise
// the field's built-in prompt, an empty line and the research rules.
QString systemPrompt(AIField field, const std::optional<QString>& promptOverride);

// The localization's current text of the field (description reads appDescription).
QString fieldValue(const Localization& localization, AIField field);

// The app, the target locale, the current listing, the optional research and glossary blocks, and the request
// for `count` variants of the field.
QString variantsUserPrompt(AIField field, const QString& targetLocale, int count, const AppRecord& app,
                           const Localization& localization, const std::optional<QString>& researchCountry = {},
                           const KeywordResearchScope& researchScope = {});

// The variants of a reply, in reply order: one per line for the short fields, fitted to the field's budget;
// blocks between "---VARIANT---" lines for description and what's new. However many the reply holds. Each is
// cleaned and bounded as the field's text (ai::draftText).
QStringList parseVariants(const QString& reply, AIField field);
// The non-empty lines of a reply, trimmed of spaces and tabs and of list markers.
QStringList splitVariantLines(const QString& reply);
// One line without its bullet ("- ", "* ", "• ", "– "), its number ("1. ", "2) ") and one pair of surrounding
// double quotes.
QString stripNumbering(const QString& line);

} // namespace promptbuilder
