// Reading the model catalogue is measured against QJsonDocument::fromJson of the same bytes (the reference): the
// reader parses the same way and then walks a few keys per model, so it should stay within 1.5 times the
// reference. Filtering 500 models for one keystroke of the picker's search should cost under a tenth of a read.
#include "ai/core/ModelPickerRows.h"
#include "clients/openrouter/OpenRouterWire.h"

#include "RatioReporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// About 2 MB in the service's shape: descriptions, architecture, pricing texts, provider limits.
QByteArray catalogue(qsizetype targetBytes)
{
    // Seven entries, to match the `i % 7` that picks one below; a vendor added or dropped here
    // needs that 7 changed too, or the index can run past the end.
    static const char* const vendors[] = {"anthropic", "openai", "google", "mistralai", "meta-llama", "qwen", "deepseek"};
    const QString description = QStringLiteral(
        "A general-purpose model for writing, translation and reasoning over long documents. It follows instructions "
        "closely, answers in the language it is asked in, keeps to a requested format such as JSON, and handles "
        "images as well as text. Suited to drafting store listings, translating release notes and proposing search "
        "keywords, with a large context for whole documents. ");
    QJsonArray data;
    qsizetype bytes = 0;
    // The byte count ends the loop, not a number of models, so the list grows by whole entries and
    // passes the target by less than one of them.
    for (int i = 0; bytes < targetBytes; ++i) {
        // The running number keeps ids distinct although the vendors repeat: i = 8 takes
        // vendors[1] and gives "openai/model-8".
        const QString id = QStringLiteral("%1/model-%2").arg(QString::fromLatin1(vendors[i % 7])).arg(i);
        const QJsonObject entry{
            {QStringLiteral("id"), id},
            {QStringLiteral("canonical_slug"), id + QStringLiteral("-20250101")},
            {QStringLiteral("name"), QStringLiteral("Model %1").arg(i)},
            {QStringLiteral("created"), 1735689600 + i},
            {QStringLiteral("description"), description.repeated(1 + i % 3)},
            {QStringLiteral("context_length"), 8192 * (1 + i % 32)},
            {QStringLiteral("architecture"),
             QJsonObject{{QStringLiteral("modality"), QStringLiteral("text+image->text")},
                         {QStringLiteral("input_modalities"), QJsonArray{QStringLiteral("text"), QStringLiteral("image")}},
                         {QStringLiteral("output_modalities"), QJsonArray{QStringLiteral("text")}},
                         {QStringLiteral("tokenizer"), QStringLiteral("Other")}}},
            {QStringLiteral("pricing"),
             QJsonObject{{QStringLiteral("prompt"), QStringLiteral("0.000003")},
                         {QStringLiteral("completion"), QStringLiteral("0.000015")},
                         {QStringLiteral("request"), QStringLiteral("0")},
                         {QStringLiteral("image"), QStringLiteral("0.0048")}}},
            {QStringLiteral("top_provider"),
             QJsonObject{{QStringLiteral("context_length"), 200000}, {QStringLiteral("max_completion_tokens"), 64000},
                         {QStringLiteral("is_moderated"), true}}},
            {QStringLiteral("supported_parameters"),
             QJsonArray{QStringLiteral("max_tokens"), QStringLiteral("temperature"), QStringLiteral("response_format"),
                        QStringLiteral("tools"), QStringLiteral("top_p")}},
        };
        // Serialised here just to learn its length, with one byte more for the comma between
        // entries. The enclosing object and its "data" key are not counted, so the finished body
        // comes out about ten bytes longer than this sum.
        bytes += QJsonDocument(entry).toJson(QJsonDocument::Compact).size() + 1;
        data.append(entry);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

const QByteArray& twoMegabytes()
{
    // Built on the first call and kept for the life of the process, so the reference and the
    // reader work on the very same bytes and their times can be compared.
    static const QByteArray body = catalogue(2 * 1024 * 1024);
    return body;
}

void BM_FromJson(benchmark::State& state)
{
    // Fetched before the loop: whichever benchmark runs first builds the catalogue here, outside
    // the measured iterations.
    const QByteArray& body = twoMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_FromJson)->Unit(benchmark::kMillisecond);

void BM_DecodeModelList(benchmark::State& state)
{
    const QByteArray& body = twoMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(openrouter::decodeModelList(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DecodeModelList)->Unit(benchmark::kMillisecond);

void BM_Filter500PerKeystroke(benchmark::State& state)
{
    // Making and decoding the catalogue happens once, ahead of the loop, so the iterations time
    // the filter alone.
    QList<OpenRouterModel> models = openrouter::decodeModelList(catalogue(2 * 1024 * 1024));
    // A body of 2,097,152 bytes would hold 500 entries even at 4,194 bytes apiece, and the
    // generated ones are far shorter, so this is meant to cut the list. Given a shorter list,
    // resize would pad it with default-made models instead.
    models.resize(500);
    // One keystroke at a time, as the search field reports them.
    const QStringList queries{QStringLiteral("c"), QStringLiteral("cl"), QStringLiteral("cla"), QStringLiteral("claude"),
                              QStringLiteral("model 4"), QStringLiteral("OPENAI/")};
    // Carries on across iterations, so the six queries take turns: 0 to 5, then 6 % 6 = 0 again.
    // The reported time is therefore a mean over short, long and mixed queries, not the cost of
    // one of them.
    qsizetype next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(modelpicker::filteredModels(models, queries.at(next++ % queries.size())));
}
BENCHMARK(BM_Filter500PerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The names are those of the registered functions and must change with them. A limit of 1.5
    // means that a reference of 10 ms allows the reader 15 ms.
    reporter.ratio("read the 2 MB model catalogue vs QJsonDocument::fromJson", "BM_DecodeModelList", "BM_FromJson", 1.5);
    // Here the reader's own time is the yardstick: if a read takes 12 ms, a keystroke may take 1.2
    // ms.
    reporter.ratio("filter 500 models for one keystroke vs a catalogue read", "BM_Filter500PerKeystroke",
                   "BM_DecodeModelList", 0.1);
    benchmark::Shutdown();
    return reporter.exitCode();
}
