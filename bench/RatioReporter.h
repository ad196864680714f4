#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's time per iteration in seconds, whatever unit it reports in, so a program can print its
// ratios against a reference measured in the same run. A ratio that names a benchmark the run did not measure
// (misspelt, filtered out, or failed) is an error: the program's exit code says so, since a ratio that silently
// goes missing reads as a goal met.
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
        if (!found(what, measured, reference))
            return;
        const double r = seconds[measured] / seconds[reference];
        std::printf("%-64s %8.4fx  (target at most %.2fx: %s)\n", what, r, target, r <= target ? "met" : "MISSED");
    }

    // A ratio shown for what it tells, with no target to meet.
    void note(const char* what, const std::string& measured, const std::string& reference, const char* why)
    {
        if (!found(what, measured, reference))
            return;
        std::printf("%-64s %8.4fx  (no target: %s)\n", what, seconds[measured] / seconds[reference], why);
    }

    // What main returns: 1 when a ratio named a benchmark the run did not measure, else 0. A missed target is
    // printed, not an error: the figures are what a run is for.
    int exitCode() const { return m_unknown ? 1 : 0; }

private:
    bool found(const char* what, const std::string& measured, const std::string& reference)
    {
        bool ok = true;
        for (const std::string* name : {&measured, &reference}) {
            if (!seconds.count(*name)) {
                std::fflush(stdout);
                std::fprintf(stderr, "ERROR: \"%s\" names \"%s\", which this run did not measure\n", what,
                             name->c_str());
                ok = false;
            }
        }
        m_unknown = m_unknown || !ok;
        return ok;
    }

    bool m_unknown = false;
};
