// Counting characters walks grapheme clusters; the reference is the UTF-16 length of the same text.
#include "platform/text/Text.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

namespace {

// One pass of the pattern is 26 units but only 20 clusters: the combining accent, the skin tone
// and the Thai marks join the character before them. 154 passes give 4,004 units.
QString sampleDescription()
{
    QString s;
    while (s.size() < 4000)
        s += QString::fromUtf16(u"Caf\u00E9 e\u0301t\u00E9 \U0001F44D\U0001F3FD \u0E17\u0E35\u0E48 words, ");
    return s;
}

void BM_Utf16Length(benchmark::State& state)
{
    // Built before the loop, so only the counting is timed.
    const QString s = sampleDescription();
    for (auto _ : state)
        benchmark::DoNotOptimize(text::budgetLength(s));
}
// Registered under the bare function name, which is the name main() passes to the reporter.
BENCHMARK(BM_Utf16Length);

void BM_GraphemeCount(benchmark::State& state)
{
    const QString s = sampleDescription();
    for (auto _ : state)
        benchmark::DoNotOptimize(text::graphemeCount(s));
}
BENCHMARK(BM_GraphemeCount);

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.note("grapheme count of a 4,000-unit text vs its UTF-16 length", "BM_GraphemeCount", "BM_Utf16Length",
                  "what counting characters as the user sees them costs over counting units");
    benchmark::Shutdown();
    return reporter.exitCode();
}
