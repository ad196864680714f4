/*
 * Turns the model catalogue into what a picker displays: filtered rows, short context and price
 * labels, and the name of the selected model. The row filter falls back to a built-in table for an
 * empty catalogue, while the name lookup asks the store alone.
 */
#include "ai/core/ModelPickerRows.h"

#include "ai/core/OpenRouterModelStore.h"
#include "platform/text/Text.h"

namespace modelpicker {

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for callers.
const QList<OpenRouterModel>& fallbackModels()
{
    static const QList<OpenRouterModel> models{
        {QStringLiteral("anthropic/claude-sonnet-4.5"), QStringLiteral("Claude Sonnet 4.5"), 200000, {}, {}},
        {QStringLiteral("anthropic/claude-opus-4.1"), QStringLiteral("Claude Opus 4.1"), 200000, {}, {}},
        {QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 200000, {}, {}},
        {QStringLiteral("google/gemini-2.5-pro"), QStringLiteral("Gemini 2.5 Pro"), 1000000, {}, {}},
    };
    return models;
}

QList<OpenRouterModel> filteredModels(const QList<OpenRouterModel>& catalogue, const QString& query)
{
    const QList<OpenRouterModel>& source = catalogue.isEmpty() ? fallbackModels() : catalogue;
    const QString needle = text::searchNeedle(query);
    if (needle.isEmpty())
        return source;
    QList<OpenRouterModel> rows;
    for (const OpenRouterModel& model : source) {
        // Both sides are lower-cased, so "GPT" finds "openai/gpt-5" by its id and "GPT-5" by its
        // name.
        if (model.id.toLower().contains(needle) || model.name.toLower().contains(needle))
            rows.append(model);
    }
    return rows;
}

QString contextLabel(qint64 contextLength)
{
    // Whole-number division rounds down: 1048576 gives "1M", 1999999 also "1M", and 999999 gives
    // "999K".
    if (contextLength >= 1000000)
        return QString::number(contextLength / 1000000) + u'M';
    if (contextLength >= 1000)
        return QString::number(contextLength / 1000) + u'K';
    return QString::number(contextLength);
}

std::optional<QString> priceLabel(const OpenRouterModel& model)
{
    if (!model.promptPrice || !model.completionPrice || (*model.promptPrice <= 0 && *model.completionPrice <= 0))
        return std::nullopt;
    // The stored prices are per single token: 0.000003 and 0.000015 become "$3.00 / $15.00 per
    // 1M".
    return QString::asprintf("$%.2f / $%.2f per 1M", *model.promptPrice * 1000000, *model.completionPrice * 1000000);
}

QString displayName(const OpenRouterModelStore& store, const QString& selection)
{
    const std::optional<OpenRouterModel> model = store.model(selection);
    return model ? model->name : selection;
}

} // namespace modelpicker
