/*
 * Builds the translation prompts for App Store and Google Play listings. Both begin with the same
 * head of app and locales, then carry the source texts as JSON, the optional blocks and the
 * closing instruction. The JSON shows the model the keys its reply should use, so the map passed
 * in has to hold the keys that the matching draft parser reads. Nothing is kept between calls.
 */
#include "ai/core/LocalizationPrompts.h"

#include "ai/core/PromptBlocks.h"
#include "model/records/AppRecord.h"
#include "platform/text/LocaleNames.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace promptbuilder {

namespace {

// Pretty-printed, one member per line, keys in sorted order (a JSON object keeps its keys sorted), without the
// line feed the writer ends with.
QString sourceJson(const QMap<QString, QString>& fields)
{
    QJsonObject object;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        object.insert(it.key(), it.value());
    // The indented form ends with a line feed. Left in, it would add an empty line before whatever
    // follows, since the next pieces bring their own line feeds.
    QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (json.endsWith(u'\n'))
        json.chop(1);
    return json;
}

// Ends right after the closing bracket of the target locale, without a line feed; the callers
// start their next piece with "\n\n" for that reason.
QString localesHead(const QString& sourceLocale, const QString& targetLocale, const AppRecord& app)
{
    return QStringLiteral("App: ") + app.name() + QStringLiteral(" (") + app.bundleId() + u')'
        + blockPart(appBriefBlock(app)) + QStringLiteral("\nSource locale: ") + sourceLocale + QStringLiteral(" (")
        + localenames::englishName(sourceLocale) + QStringLiteral(")\nTarget locale: ") + targetLocale
        + QStringLiteral(" (") + localenames::englishName(targetLocale) + u')';
}

} // namespace

QString localizationUserPrompt(const QString& sourceLocale, const QString& targetLocale,
                               const QMap<QString, QString>& sourceFields, const AppRecord& app)
{
    // The research block has to stay ahead of the closing instruction, which refers to it as
    // "provided above". That sentence is worded as a condition because the block may be absent.
    return localesHead(sourceLocale, targetLocale, app) + QStringLiteral("\n\nSource draft (JSON):\n")
        + sourceJson(sourceFields) + blockPart(researchBlock(app, targetLocale))
        + blockPart(glossaryBlock(app, targetLocale))
        + QStringLiteral("\n\nTranslate and culturally adapt the source draft into ")
        + localenames::englishName(targetLocale)
        + QStringLiteral(". If target-locale keyword research is provided above, weight those native-language terms "
                         "heavily in the translated keywords field (don't just transliterate the source keywords). "
                         "Return ONE JSON object with the six keys. Nothing else.");
}

QString playLocalizationUserPrompt(const QString& sourceLocale, const QString& targetLocale,
                                   const QMap<QString, QString>& sourceFields, const AppRecord& app)
{
    // The instruction gives the number of keys but not their names; those reach the model through
    // the JSON. A key added to the Play draft therefore means changing "four" here as well.
    return localesHead(sourceLocale, targetLocale, app) + QStringLiteral("\n\nSource Play listing (JSON):\n")
        + sourceJson(sourceFields) + blockPart(glossaryBlock(app, targetLocale))
        + QStringLiteral("\n\nTranslate and culturally adapt the source into ") + localenames::englishName(targetLocale)
        + QStringLiteral(". Return ONE JSON object with the four keys. Nothing else.");
}

} // namespace promptbuilder
