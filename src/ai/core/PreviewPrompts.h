#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AppRecord;
class Localization;

// The caption of one screenshot panel as the model writes or translates it: both texts trimmed of white space
// and line breaks, each empty when the reply gave none or one in which nothing reads. A list of them is in
// gallery order.
struct HeadlineResult {
    QString headline;
    QString subheadline;

    bool operator==(const HeadlineResult&) const = default;
};

// The prompts of the screenshot panels' model calls and the reader of the headline reply. Pure functions.
namespace previewprompts {

QString describeSystemPrompt();
// "App: <name> (<bundle id>). What is on this screen?"
QString describeUserText(const AppRecord& app);

QString headlineSystemPrompt(qsizetype panelCount);
// `localization` gives the brand-voice lines; none leaves them all out.
QString headlineUserPrompt(const AppRecord& app, const QString& locale, const Localization* localization,
                           const QStringList& descriptions);

QString translationSystemPrompt(qsizetype panelCount);
QString translationUserPrompt(const AppRecord& app, const QString& sourceLocale, const QString& targetLocale,
                              const QList<HeadlineResult>& captions);

// Both batch calls ask for room for every panel, never less than 400 tokens.
int batchMaxTokens(qsizetype panelCount);

// The reply's "panels" array read as at most `panelCount` captions, from the first "{" to the last "}" when both
// are there in that order. Anything but an object whose "panels" is an array of objects gives an empty list.
QList<HeadlineResult> parseHeadlines(const QString& reply, qsizetype panelCount);

} // namespace previewprompts
