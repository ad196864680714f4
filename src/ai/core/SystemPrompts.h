#pragma once

#include "model/records/AIField.h"

#include <QString>

// The system messages of every prompt the AI core sends, each one constant, word for word. They are the
// program's instructions to the model, not text shown to the user, so they are never translated.
namespace systemprompts {

// A field's built-in variant prompt, without the research rules.
const QString& field(AIField field);
// What a field prompt says about a "KEYWORD RESEARCH" block, appended after one empty line.
const QString& researchRules();
// Whole-listing drafts: the same text wherever a whole listing is drafted.
const QString& fullListing();
const QString& whatsNewTranslation();
const QString& keywordGloss();
const QString& listingLocalization();
const QString& playListingLocalization();

} // namespace systemprompts
