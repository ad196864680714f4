/*
 * Checks a model's reply step by step, from blank text through JSON syntax to the kind of the list
 * items, and stops at the first problem. The order matters, as each check relies on the one before
 * and yields the most specific cause. The cause is a clause that unreadableText() sets into a full
 * sentence.
 */
#include "ai/core/ModelReply.h"

#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace modelreply {

namespace {

// An empty list passes for both kinds, because a test over no items holds. A list that mixes
// objects and texts fails both tests and is refused.
bool itemsRead(const QJsonArray& array, Items items)
{
    const auto all = [&array](auto test) { return std::all_of(array.begin(), array.end(), test); };
    const bool objects = all([](const QJsonValue& v) { return v.isObject(); });
    if (items == Items::objects)
        return objects;
    return objects || all([](const QJsonValue& v) { return v.isString(); });
}

}  // namespace

std::optional<QString> listProblem(const QString& reply, const QString& key, Items items)
{
    if (text::isBlank(reply))
        return QCoreApplication::translate("ModelReply", "the reply was empty");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text::jsonObjectSlice(reply).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        // Qt counts the offset past the character it stopped at, which is that character's 1-based position.
        return QCoreApplication::translate("ModelReply", "it is not JSON (%1 at character %2)").arg(error.errorString(), QString::number(error.offset));
    if (!document.isObject())
        return QCoreApplication::translate("ModelReply", "it is not a JSON object");
    // A missing key yields an undefined value, which is no array, so it gets the same message as a
    // key holding, say, a text.
    const QJsonValue list = document.object().value(key);
    if (!list.isArray())
        return QCoreApplication::translate("ModelReply", "it has no \"%1\" list").arg(key);
    if (!itemsRead(list.toArray(), items))
        return QCoreApplication::translate("ModelReply", "its \"%1\" list holds items of another kind").arg(key);
    return std::nullopt;
}

QString unreadableText(const QString& cause)
{
    return QCoreApplication::translate("ModelReply", "The model's reply could not be read: %1. Try again or switch model.").arg(cause);
}

}  // namespace modelreply
