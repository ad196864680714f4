/*
 * Builds the texts of the screenshot panels' model calls and turns the caption replies back into
 * HeadlineResult lists. Each call takes a system prompt with the rules and a user text with the
 * app's data. Both caption prompts ask for an object with a "panels" array of "headline" and
 * "subheadline" texts, the very keys parseHeadlines looks up, so prompt and reader must change
 * together. A caption belongs to its panel by position alone, which is why the prompts insist on
 * order and the reader never skips an entry. No state is kept between calls.
 */
#include "ai/core/PreviewPrompts.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace previewprompts {

namespace {

// The model sees prompts in English whatever the program's language, so none of these texts is translated.
QString lines(const QStringList& parts)
{
    // An empty part becomes a blank line between sections, and no line feed follows the last part:
    // "a", "", "b" gives "a", a blank line, "b".
    return parts.join(u'\n');
}

// A caption of the reply, trimmed; one in which nothing reads is an empty caption.
QString trimmedString(const QJsonValue& value)
{
    // A missing key, null or a number also ends as an empty text, so a flawed field costs that
    // field and not the whole reply.
    return value.isString() ? text::emptyIfBlank(text::trimWhitespace(value.toString())) : QString();
}

} // namespace

// Asks for plain text, unlike the two caption prompts; parseHeadlines would give an empty list for
// such an answer.
QString describeSystemPrompt()
{
    return lines({
        QStringLiteral("You are an App Store screenshot analyst. The user shows you ONE raw screenshot from an iOS "
                       "app. Describe what is on the screen in 1–3 short sentences:"),
        QStringLiteral("- which screen it is (home, settings, scanner, etc.)"),
        QStringLiteral("- the most prominent UI elements / data shown"),
        QStringLiteral("- the user task the screen enables"),
        QString(),
        QStringLiteral("Plain text only. No marketing language. Do not invent features that aren't visible."),
    });
}

QString describeUserText(const AppRecord& app)
{
    return QStringLiteral("App: ") + app.name() + QStringLiteral(" (") + app.bundleId()
        + QStringLiteral("). What is on this screen?");
}

// The count and the length limits are only requests to the model. parseHeadlines cuts surplus
// panels but neither fills up missing ones nor measures a caption.
QString headlineSystemPrompt(qsizetype panelCount)
{
    const QString n = QString::number(panelCount);
    return lines({
        QStringLiteral("You are an App Store screenshot copywriter. Given short factual descriptions of the user's app "
                       "screens, write the bold hero captions that go above each screen in the App Store gallery."),
        QString(),
        QStringLiteral("Hard constraints per panel:"),
        QStringLiteral("- \"headline\": 2–4 words, max 24 characters. Verb-led when natural   (\"Scan Any Price "
                       "Tag\", \"Track Your Cart Total\"). Title Case."),
        QStringLiteral("- \"subheadline\": optional, max 32 characters. Plain supporting line.   Empty string if it "
                       "would just paraphrase the headline."),
        QString(),
        QStringLiteral("Coordination rules across the ") + n + QStringLiteral(" panels:"),
        QStringLiteral("- Each headline highlights a DIFFERENT benefit / feature. No paraphrases."),
        QStringLiteral("- Together they tell a coherent product story matching the order given."),
        QStringLiteral("- Use the app's existing title/subtitle vocabulary — same brand voice."),
        QStringLiteral("- No emoji. No punctuation at the end."),
        QString(),
        QStringLiteral("Output JSON ONLY:"),
        QStringLiteral("{ \"panels\": [ { \"headline\": \"...\", \"subheadline\": \"...\" }, ... ] }"),
        QStringLiteral("Exactly ") + n + QStringLiteral(" panels in input order."),
    });
}

// The descriptions must already be in gallery order, because the numbers written here are what the
// model's answer follows.
QString headlineUserPrompt(const AppRecord& app, const QString& locale, const Localization* localization,
                           const QStringList& descriptions)
{
    QStringList out{QStringLiteral("App: ") + app.name(), QStringLiteral("Bundle: ") + app.bundleId(),
                    QStringLiteral("Target locale: ") + locale};
    // A blank field loses its whole line, so the model never sees a label with nothing behind it.
    if (localization) {
        if (!text::isBlank(localization->title()))
            out << QStringLiteral("Current title: ") + localization->title();
        if (!text::isBlank(localization->subtitle()))
            out << QStringLiteral("Current subtitle: ") + localization->subtitle();
        if (!text::isBlank(localization->promoText()))
            out << QStringLiteral("Current promo: ") + localization->promoText();
        // The description is the one long field here, so only its beginning, up to 600, goes into
        // the prompt.
        if (!text::isBlank(localization->appDescription()))
            out << QStringLiteral("Description excerpt: ") + text::graphemePrefix(localization->appDescription(), 600);
    }
    out << QString() << QStringLiteral("Panels (in gallery order):");
    // An empty description still gets its number. Skipping it would move every later caption one
    // panel forward.
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        out << QString::number(i + 1) + QStringLiteral(". ") + descriptions[i];
    out << QString() << QStringLiteral("Return JSON only.");
    return lines(out);
}

// The rule on empty subheadlines relies on translationUserPrompt writing them out as a pair of
// quotes.
QString translationSystemPrompt(qsizetype panelCount)
{
    const QString n = QString::number(panelCount);
    return lines({
        QStringLiteral("You are an App Store screenshot copywriter translating hero captions between locales. You "
                       "receive ")
            + n
            + QStringLiteral(" panels in source order, each with a \"headline\" and optional \"subheadline\". "
                             "Translate them into the target language, keeping the marketing punch and the "
                             "panel-to-panel coherence."),
        QString(),
        QStringLiteral("Hard constraints PER panel (apply in the target language):"),
        QStringLiteral("- \"headline\": 2–4 words, max 24 characters. Title Case where natural   for the target "
                       "language. Verb-led when natural."),
        QStringLiteral("- \"subheadline\": optional, max 32 characters. Empty string (\"\") if the   source "
                       "subheadline is empty OR the translation would just paraphrase   the headline."),
        QString(),
        QStringLiteral("Coordination:"),
        QStringLiteral("- Each translated headline still highlights a DIFFERENT benefit; do not   collapse two source "
                       "panels into the same target wording."),
        QStringLiteral("- Match the source's brand voice and use the app's existing title /   subtitle vocabulary in "
                       "the target locale where possible."),
        QStringLiteral("- No emoji. No trailing punctuation. No literal English words unless   the target locale's App "
                       "Store conventions favor them."),
        QString(),
        QStringLiteral("Output JSON only:"),
        QStringLiteral("{ \"panels\": [ { \"headline\": \"...\", \"subheadline\": \"...\" }, ... ] }"),
        QStringLiteral("Exactly ") + n + QStringLiteral(" panels in the same order as input."),
    });
}

QString translationUserPrompt(const AppRecord& app, const QString& sourceLocale, const QString& targetLocale,
                              const QList<HeadlineResult>& captions)
{
    QStringList out{QStringLiteral("App: ") + app.name(), QStringLiteral("Source locale: ") + sourceLocale,
                    QStringLiteral("Target locale: ") + targetLocale};
    // The app's existing texts in the target language give the model its vocabulary. Locales are
    // compared exactly, so "de" does not find "de-DE"; with no match both lines are left out. The
    // first match ends the search.
    for (const Localization* localization : app.localizations()) {
        if (localization->locale() != targetLocale)
            continue;
        if (!text::isBlank(localization->title()))
            out << QStringLiteral("Target locale's app title: ") + localization->title();
        if (!text::isBlank(localization->subtitle()))
            out << QStringLiteral("Target locale's app subtitle: ") + localization->subtitle();
        break;
    }
    out << QString() << QStringLiteral("Source panels (in gallery order):");
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // Both labels are written even when a text is empty, as in 1. headline: "Scan Any Tag"
        // subheadline: "", so each panel keeps its number and shape.
        out << QString::number(i + 1) + QStringLiteral(". headline: \"") + captions[i].headline
                + QStringLiteral("\"  subheadline: \"") + captions[i].subheadline + u'"';
    }
    out << QString() << QStringLiteral("Return JSON only.");
    return lines(out);
}

int batchMaxTokens(qsizetype panelCount)
{
    // The floor holds up to five panels (5 * 80 = 400); six get 480 and ten get 800. The template
    // argument is needed because 400 is an int and the product a qsizetype.
    return int(std::max<qsizetype>(400, 80 * panelCount));
}

QList<HeadlineResult> parseHeadlines(const QString& reply, qsizetype panelCount)
{
    // Cuts away prose or a code fence around the object. In Here: {"panels":[]} ok the braces
    // stand at 6 and 18, so 13 characters are kept. Without a usable pair the whole reply goes to
    // the parser and is refused below.
    const qsizetype open = reply.indexOf(u'{');
    const qsizetype close = reply.lastIndexOf(u'}');
    const QString slice = open >= 0 && close >= 0 && open < close ? reply.mid(open, close - open + 1) : reply;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(slice.toUtf8(), &error);
    // A bare array is valid JSON and parses without error, so the object check is needed as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonValue panels = document.object().value(QStringLiteral("panels"));
    if (!panels.isArray())
        return {};
    const QJsonArray entries = panels.toArray();
    // Every entry is checked before the first caption is built, those beyond panelCount too: three
    // objects and a stray string give an empty list even for three panels. Dropping just the bad
    // entry would shift the captions after it.
    for (const QJsonValue& entry : entries) {
        if (!entry.isObject())
            return {};
    }

    QList<HeadlineResult> results;
    // Five entries for three panels give three captions, two entries give two. An object without
    // either key still takes its place as an empty caption.
    for (qsizetype i = 0; i < entries.size() && i < panelCount; ++i) {
        const QJsonObject entry = entries[i].toObject();
        results.append({trimmedString(entry.value(QStringLiteral("headline"))),
                        trimmedString(entry.value(QStringLiteral("subheadline")))});
    }
    return results;
}

} // namespace previewprompts
