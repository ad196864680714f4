/*
 * Checks the pure functions that prepare rows for a model picker: filtering, context sizes, prices
 * and the display name. Filtering takes a catalogue and a query and falls back to built-in rows
 * when the catalogue is empty. The display name instead asks a live OpenRouterModelStore, so that
 * test loads one from a local fake server.
 */
#include "ai/core/ModelPickerRows.h"
#include "ai/core/OpenRouterModelStore.h"
#include "support/FakeOpenRouter.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace {

QStringList ids(const QList<OpenRouterModel>& models)
{
    QStringList out;
    for (const OpenRouterModel& m : models)
        out.append(m.id);
    return out;
}

// The unset values stand for "unknown", which is distinct from zero: a price of 0 is a known
// price.
OpenRouterModel model(const QString& id, const QString& name, std::optional<qint64> context = std::nullopt,
                      std::optional<double> prompt = std::nullopt, std::optional<double> completion = std::nullopt)
{
    return OpenRouterModel{id, name, context, prompt, completion};
}

TEST(ModelPickerRowsTest, AnEmptyCatalogueShowsTheFourFallbackRowsInOrder)
{
    const QList<OpenRouterModel> rows = modelpicker::filteredModels({}, QString());
    EXPECT_EQ(ids(rows), (QStringList{"anthropic/claude-sonnet-4.5", "anthropic/claude-opus-4.1", "openai/gpt-5",
                                      "google/gemini-2.5-pro"}));
    // The condition tests whether the optionals hold a value, so even a price of zero in a
    // fallback row would fail here.
    for (const OpenRouterModel& m : rows)
        EXPECT_FALSE(m.promptPrice || m.completionPrice) << m.id.toStdString();
    EXPECT_EQ(rows[3], model(QStringLiteral("google/gemini-2.5-pro"), QStringLiteral("Gemini 2.5 Pro"), 1000000));
}

TEST(ModelPickerRowsTest, TheSearchMatchesIdsAndNamesIgnoringCaseAndSurroundingSpaces)
{
    struct Case {
        const char16_t* query;
        QStringList ids;
    };
    const Case cases[] = {
        {u"  Claude \t", {"anthropic/claude-sonnet-4.5", "anthropic/claude-opus-4.1"}},
        {u"OPENAI/", {"openai/gpt-5"}},
        {u"gemini 2.5", {"google/gemini-2.5-pro"}},  // through the name
        {u"\u00A0gpt-5\u3000", {"openai/gpt-5"}},    // any space character is trimmed
        {u"mistral", {}},
        {u"claude\nsonnet", {}},                      // a line break is part of the search
    };
    // The catalogue is empty here, so the search runs over the fallback rows.
    for (const Case& c : cases)
        EXPECT_EQ(ids(modelpicker::filteredModels({}, QString::fromUtf16(c.query))), c.ids)
            << QString::fromUtf16(c.query).toStdString();

    // Matches may sit anywhere in the name, as in "Zeta ALPHA", and they keep the catalogue's
    // order. Once the catalogue has entries, a search without matches gives an empty list.
    const QList<OpenRouterModel> catalogue{model(QStringLiteral("a/one"), QStringLiteral("Alpha")),
                                           model(QStringLiteral("b/two"), QStringLiteral("Zeta ALPHA")),
                                           model(QStringLiteral("c/three"), QStringLiteral("Gamma"))};
    EXPECT_EQ(ids(modelpicker::filteredModels(catalogue, QStringLiteral("alpha"))), (QStringList{"a/one", "b/two"}));
    EXPECT_EQ(ids(modelpicker::filteredModels(catalogue, QString())), (QStringList{"a/one", "b/two", "c/three"}));
    EXPECT_TRUE(modelpicker::filteredModels(catalogue, QStringLiteral("claude")).isEmpty());  // no fallback rows then
}

TEST(ModelPickerRowsTest, ContextSizesDropTheRemainder)
{
    // Units are powers of ten and the division rounds down: 1,048,576 is "1M", 131,072 is "131K",
    // and 999,999 stays "999K" instead of becoming "1M". Below 1,000 the bare number is shown.
    const std::pair<qint64, const char*> cases[] = {{1000000, "1M"}, {1048576, "1M"}, {2000000, "2M"}, {999999, "999K"},
                                                    {200000, "200K"}, {131072, "131K"}, {1000, "1K"}, {999, "999"},
                                                    {0, "0"}};
    for (const auto& [length, text] : cases)
        EXPECT_EQ(modelpicker::contextLabel(length), QString::fromLatin1(text)) << length;
}

TEST(ModelPickerRowsTest, PricesShowPerMillionTokensOnlyWhenBothAreKnownAndOneIsAboveZero)
{
    struct Case {
        std::optional<double> prompt, completion;
        std::optional<QString> label;
    };
    // Catalogue prices are per token, so 0.000003 times 1,000,000 shows as $3.00. One free side is
    // fine as long as the other is above zero; 0 with 0, or -1 with 0, gives no label.
    const Case cases[] = {
        {0.000003, 0.000015, QStringLiteral("$3.00 / $15.00 per 1M")},
        {0.00000125, 0.00001, QStringLiteral("$1.25 / $10.00 per 1M")},
        {0, 0.0000004, QStringLiteral("$0.00 / $0.40 per 1M")},
        {0, 0, std::nullopt},
        {-1, 0, std::nullopt},
        {0.000003, std::nullopt, std::nullopt},
        {std::nullopt, 0.000015, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelpicker::priceLabel(model(QStringLiteral("a/b"), QStringLiteral("B"), {}, c.prompt, c.completion)),
                  c.label);
}

TEST(ModelPickerRowsTest, TheLabelNamesAListedModelAndOtherwiseShowsTheId)
{
    fake::FakeOpenRouter fake;
    qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
    QNetworkAccessManager network;
    OpenRouterModelStore store(OpenRouterClient(&network, [] { return QStringLiteral("sk-or-v1-test"); }));

    // The fallback table is not consulted while the catalogue is empty.
    EXPECT_EQ(modelpicker::displayName(store, QStringLiteral("anthropic/claude-sonnet-4.5")),
              QStringLiteral("anthropic/claude-sonnet-4.5"));

    // The fake takes prices as text, unlike the numbers in OpenRouterModel. The name can be found
    // only after load() has finished.
    fake.setCatalogue({{QStringLiteral("anthropic/claude-sonnet-4.5"), QStringLiteral("Claude Sonnet 4.5"), 200000,
                        QStringLiteral("0.000003"), QStringLiteral("0.000015")}});
    testsupport::run(store.load());
    EXPECT_EQ(modelpicker::displayName(store, QStringLiteral("anthropic/claude-sonnet-4.5")), QStringLiteral("Claude Sonnet 4.5"));
    // The lookup compares ids exactly, case included, unlike the search above. An id without a
    // match comes back unchanged, so a model typed in by hand still has a label.
    EXPECT_EQ(modelpicker::displayName(store, QStringLiteral("Anthropic/Claude-Sonnet-4.5")),
              QStringLiteral("Anthropic/Claude-Sonnet-4.5"));
    EXPECT_EQ(modelpicker::displayName(store, QStringLiteral("my/own-model")), QStringLiteral("my/own-model"));
    // The variable belongs to the whole process, so leaving it set would point later tests at a
    // server that is gone.
    qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
}

} // namespace
