#pragma once

#include <QString>

#include <optional>

// Why a language model's reply that should hold a JSON object with a list under one key cannot be read. Such a
// reply is a failure the user is told about, with its cause, never an empty success. Pure functions.
namespace modelreply {

enum class Items {
    objects,          // every item an object
    objectsOrTexts,   // every item an object, or every item a text
};

// The cause, as a clause for the user ("it is not JSON (…)"), or nothing when the reply reads. The object is
// looked for from the first "{" to the last "}", as the readers of the replies do.
std::optional<QString> listProblem(const QString& reply, const QString& key, Items items);

// The failure text for an unreadable reply with that cause.
QString unreadableText(const QString& cause);

}  // namespace modelreply
