#pragma once

#include "support/FakeOpenRouter.h"

#include <QString>

#include <optional>

namespace fake {

// What a model might plausibly write for each kind of prompt the program sends, in the shape that kind asks for
// and in the language of the locale it names: field variants (one per line, or long texts between variant
// markers), whole-listing drafts and App Store translations (the six-key JSON object), Google Play translations
// (the four-key object, the video address passed through), release-notes translations (plain text) and English
// glosses of keyword terms (the "translations" object). A dozen languages have texts of their own; any other
// locale is answered in English. Nothing for a prompt of none of these kinds.
std::optional<QString> plausibleReply(const CapturedChat& chat);

// Answers every chat plausibleReply knows, after the routes added before it; the others go on to the default
// answer, if any.
void answerEveryPromptKind(FakeOpenRouter& openRouter);

} // namespace fake
