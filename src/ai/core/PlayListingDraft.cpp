#include "ai/core/PlayListingDraft.h"

#include "ai/core/TextFitting.h"
#include "platform/text/Text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The member's text, cleaned and bounded as the listing field it becomes.
QString textOf(const QJsonObject& object, const char* key, ListingField field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return ai::draftText(field, value.isString() ? value.toString() : QString());
}

QString cut(const QString& text, qsizetype limit)
{
    return text::graphemeCount(text) > limit ? text::graphemePrefix(text, limit) : text;
}

} // namespace

QMap<QString, QString> PlayListingDraft::dictionary() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("shortDescription"), shortDescription},
            {QStringLiteral("fullDescription"), fullDescription},
            {QStringLiteral("videoUrl"), videoUrl}};
}

std::optional<PlayListingDraft> PlayListingDraft::parse(const QString& reply)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text::jsonObjectSlice(reply).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    return PlayListingDraft{cut(textOf(object, "title", ListingField::title), 30),
                            cut(textOf(object, "shortDescription", ListingField::shortDescription), 80),
                            cut(textOf(object, "fullDescription", ListingField::fullDescription), 4000),
                            text::trimWhitespace(textOf(object, "videoUrl", ListingField::videoUrl))};
}
