#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's time per iteration in seconds, whatever unit it reports in, so a program can print its
// ratios against a reference measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void ratio(const char* what, const std::string& measured, const std::string& reference, double target)
    {
        if (!seconds.count(measured) || !seconds.count(reference))
            return;
        const double r = seconds[measured] / seconds[reference];
        std::printf("%-64s %8.4fx  (target at most %.2fx: %s)\n", what, r, target, r <= target ? "met" : "MISSED");
    }

    // A ratio shown for what it tells, with no target to meet.
    void note(const char* what, const std::string& measured, const std::string& reference, const char* why)
    {
        if (!seconds.count(measured) || !seconds.count(reference))
            return;
        std::printf("%-64s %8.4fx  (no target: %s)\n", what, seconds[measured] / seconds[reference], why);
    }
};
