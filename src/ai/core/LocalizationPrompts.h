#pragma once

#include <QMap>
#include <QString>

class AppRecord;

// The user prompts of listing translation, one per target locale. Pure over the records: nothing is written.
namespace promptbuilder {

// The App Store source draft (ListingDraft::dictionary) to translate into `targetLocale`, with the optional
// brief, research and glossary blocks.
QString localizationUserPrompt(const QString& sourceLocale, const QString& targetLocale,
                               const QMap<QString, QString>& sourceFields, const AppRecord& app);

// The Google Play twin (PlayListingDraft::dictionary); it carries no research block.
QString playLocalizationUserPrompt(const QString& sourceLocale, const QString& targetLocale,
                                   const QMap<QString, QString>& sourceFields, const AppRecord& app);

} // namespace promptbuilder
