#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class Keyword;
class Localization;
class ModelContext;

namespace testsupport {

// The small store the prompt tests read: "Atlas Notes" with a brief, three locales (en-US and de-DE filled,
// ja empty), glossary terms of both modes (one forced German translation, one without, one blank term, one of
// an unknown mode), and tracked keywords with metrics and rank history in two countries (us and de). Saved.
struct PromptFixture {
    static AppRecord* addAtlas(ModelContext& context);
    // An app with nothing around it: no brief, no glossary, no keywords, one en-US locale.
    static AppRecord* addBareApp(ModelContext& context);

    static Localization* addLocale(ModelContext& context, AppRecord* app, const QString& code, const QString& title,
                                   const QString& subtitle, const QString& keywords, const QString& description,
                                   const QString& promoText = {}, const QString& whatsNew = {});
    // A tracked keyword; metrics only when a value is given, one scan per given position (oldest first, a null
    // optional being a scan that did not find the app).
    static Keyword* addKeyword(ModelContext& context, AppRecord* app, const QString& term, const QString& country,
                               bool favorite, std::optional<double> popularity = std::nullopt,
                               std::optional<double> difficulty = std::nullopt,
                               const QList<std::optional<qint64>>& positions = {}, const QString& notes = {},
                               const QStringList& tags = {});
    static void addGlossaryTerm(ModelContext& context, AppRecord* app, const QString& term, const QString& mode,
                                const QString& translationsJSON = QStringLiteral("{}"));
};

} // namespace testsupport
