#pragma once

#include <QList>

#include <optional>
#include <variant>

class KeywordRank;

// How a keyword's position moved between its two newest scans. Positions are 1-based; smaller is better; an
// absent position is a scan that did not find the app. Never stored.
struct RankTrend {
    struct FirstScan {
        std::optional<qint64> position;
        bool operator==(const FirstScan&) const = default;
    };
    struct Unchanged {
        std::optional<qint64> position;
        bool operator==(const Unchanged&) const = default;
    };
    struct Improved {
        qint64 from = 0, to = 0, delta = 0;
        bool operator==(const Improved&) const = default;
    };
    struct Declined {
        qint64 from = 0, to = 0, delta = 0;
        bool operator==(const Declined&) const = default;
    };
    struct Entered {
        std::optional<qint64> at;
        bool operator==(const Entered&) const = default;
    };
    struct Lost {
        std::optional<qint64> from;
        bool operator==(const Lost&) const = default;
    };
    struct NoHistory {
        bool operator==(const NoHistory&) const = default;
    };

    std::variant<FirstScan, Unchanged, Improved, Declined, Entered, Lost, NoHistory> value = NoHistory{};
    bool operator==(const RankTrend&) const = default;

    // The trend of a scan history already ordered newest first (KeywordRank::newestFirst); only the first
    // two scans count.
    static RankTrend ofNewestFirst(const QList<KeywordRank*>& ranks);
    // The same from the positions of such a history.
    static RankTrend ofPositions(const QList<std::optional<qint64>>& newestFirst);
};
