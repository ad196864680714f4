#pragma once

#include "clients/openrouter/OpenRouterTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The pure half of the OpenRouter protocol: the request bodies the program sends and the readers of the two
// answers it reads. Keys of an answer that are not read here are ignored.
namespace openrouter {

// The compact JSON body of a text chat: exactly "model", "messages" (role and content each), "temperature",
// "max_tokens" (an integer) and, in JSON mode only, "response_format" {"type":"json_object"}. Throws
// std::invalid_argument for a temperature that JSON cannot carry (not finite).
QByteArray chatBody(const QString& model, const QList<ChatMessage>& messages, int maxTokens, bool jsonMode,
                    double temperature);
// The same for messages with parts. A message of exactly one text part has its text as a plain string content;
// any other message has an array of parts ("text" parts and "image_url" parts whose url is a Base64 data URL),
// an empty array when it has no part.
QByteArray chatMultimodalBody(const QString& model, const QList<ChatMessageMM>& messages, int maxTokens,
                              bool jsonMode, double temperature);

// Reads a chat answer. Only the first choice counts. Throws OpenRouterError: `decoding` when the answer is
// not the expected JSON (a null or missing content among them), `emptyResponse` when there is no choice or
// the first content is the empty text. `requestedModel` stands in for a reply that names no model.
ChatCompletion decodeChatResponse(const QByteArray& body, const QString& requestedModel);

// Reads the model catalogue in the order of the answer. Throws OpenRouterError::decoding when the answer or
// any entry is not as expected (an entry without "id" fails the whole list).
QList<OpenRouterModel> decodeModelList(const QByteArray& body);

// A catalogue price: the whole text must be a plain or exponent decimal number (a sign allowed) in the C
// locale. Empty text, leading white space or NUL, anything after the number, or a value that is not finite
// gives none.
std::optional<double> readPrice(const QString& text);

} // namespace openrouter
