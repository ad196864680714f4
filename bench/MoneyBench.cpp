// Writing money is paid once per amount the Revenue workspace shows (tiles, top lists, the chart's marks and each
// bar's tooltip) and the zero check once per amount it considers, so both are measured per amount against the
// least a program pays to write a number for the user at all: QLocale writing the same amounts with two decimals,
// in the same run.
#include "revenue/RevenueFormat.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>

#include <array>
#include <cstdio>

namespace {

struct Amount {
    double value;
    const char* code;
};

// Amounts as a dashboard of mixed currencies holds them: small and large, refunds, currencies of 0, 2, 3 and 4
// minor units, and a code with no sign of its own.
constexpr std::array<Amount, 8> kAmounts{{{149.4, "USD"},
                                          {-1000, "USD"},
                                          {12400, "EUR"},
                                          {400, "JPY"},
                                          {1.5, "KWD"},
                                          {999.9996, "JOD"},
                                          {1.2345, "CLF"},
                                          {5.5, "XXX"}}};

std::array<QString, kAmounts.size()> codes()
{
    std::array<QString, kAmounts.size()> out;
    for (size_t i = 0; i < kAmounts.size(); ++i)
        out[i] = QString::fromLatin1(kAmounts[i].code);
    return out;
}

void BM_FormatCurrency(benchmark::State& state)
{
    const auto names = codes();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(revenueformat::formatCurrency(kAmounts[i].value, names[i], locale));
        i = (i + 1) % kAmounts.size();
    }
}

void BM_FormatAmount(benchmark::State& state)
{
    const auto names = codes();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(revenueformat::formatAmount(kAmounts[i].value, names[i], locale));
        i = (i + 1) % kAmounts.size();
    }
}

void BM_ReadsAsZero(benchmark::State& state)
{
    const auto names = codes();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(revenueformat::readsAsZero(kAmounts[i].value, names[i]));
        i = (i + 1) % kAmounts.size();
    }
}

// The reference: the same amounts written by QLocale with two decimals and the locale's grouping.
void BM_QLocaleNumber(benchmark::State& state)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(locale.toString(kAmounts[i].value, 'f', 2));
        i = (i + 1) % kAmounts.size();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Money/QLocaleNumber", BM_QLocaleNumber)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("Money/FormatCurrency", BM_FormatCurrency)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("Money/FormatAmount", BM_FormatAmount)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("Money/ReadsAsZero", BM_ReadsAsZero)->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("an amount in its currency vs QLocale writing a number", "Money/FormatCurrency",
                   "Money/QLocaleNumber", 3.0);
    reporter.ratio("a plain amount in its currency's digits vs QLocale writing a number", "Money/FormatAmount",
                   "Money/QLocaleNumber", 3.0);
    reporter.ratio("whether an amount reads as zero vs QLocale writing a number", "Money/ReadsAsZero",
                   "Money/QLocaleNumber", 0.25);
    benchmark::Shutdown();
    return reporter.exitCode();
}
