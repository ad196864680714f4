#include "sync/PushSettle.h"

#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckState.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace pushcheck {

std::optional<QList<SentText>> sentTexts(const Localization& localization)
{
    if (!localization.pushSentTexts())
        return std::nullopt;
    const QJsonObject stored = QJsonDocument::fromJson(localization.pushSentTexts()->toUtf8()).object();
    QList<SentText> texts;
    for (ListingField field : listingfield::allCases()) {
        const QJsonValue entry = stored.value(QString::fromLatin1(listingfield::storedName(field)));
        if (entry.isObject())
            texts.append({field, entry[QLatin1String("sent")].toString(), entry[QLatin1String("was")].toString()});
    }
    return texts;
}

void noteSending(Localization& localization, const QList<ListingField>& fields,
                 const std::array<QString, kListingFieldCount>& texts, const QDateTime& at, Change change)
{
    // By field name, so that what a later version reads back does not hang on the order of the fields.
    QJsonObject stored;
    for (ListingField field : fields) {
        // What goes out: a text in which nothing reads is sent as nothing, and the store holds nothing for it.
        const QString sent = listingfield::sentText(field, texts[size_t(field)]);
        const QString& was = localization.baseline(field);
        if (!text::canonicallyEqual(sent, was))
            stored.insert(QString::fromLatin1(listingfield::storedName(field)),
                          QJsonObject{{"sent", sent}, {"was", was}});
    }
    storeSending(localization, stored, change, at);
}

Finding judgeTexts(const Localization& merged, const QDateTime& readFrom)
{
    const std::optional<QList<SentText>> sent = sentTexts(merged);
    // Marked by an earlier version, which kept no texts: the baselines are the store's now, and a text unlike its
    // own is one the store does not have.
    if (!sent)
        return merged.isDirty() ? Finding::tookNone : Finding::took;
    qsizetype took = 0;
    qsizetype unchanged = 0;
    for (const SentText& text : *sent) {
        const QString& stored = merged.baseline(text.field);
        if (text::canonicallyEqual(stored, text.sent))
            ++took;
        else if (text::canonicallyEqual(stored, text.was))
            ++unchanged;
    }
    if (took == sent->size())
        return Finding::took;
    if (took > 0)
        return Finding::tookPart;
    return unchanged == sent->size() && tooSoon(sentAt(merged), readFrom) ? Finding::notYet : Finding::tookNone;
}

} // namespace pushcheck
