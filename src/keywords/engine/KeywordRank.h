#pragma once

#include <QtGlobal>

#include <bit>

namespace keywordrank {

// The two numbers that order keywords as the planner and the coverage report rank them, compared high word
// first: favourites first, then the better class (a smaller preference rank), then the higher popularity.
struct Rank {
    quint64 high = 0;  // favourite and class
    quint64 low = 0;   // popularity, higher first

    friend auto operator<=>(const Rank&, const Rank&) = default;
};

inline Rank of(bool favorite, int preference, double popularity)
{
    // A finite double's bits made unsigned so that the numbers order as the values do; −0 counts as 0.
    const quint64 bits = std::bit_cast<quint64>(popularity == 0 ? 0.0 : popularity);
    const quint64 ascending = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    return {(quint64(favorite ? 0 : 1) << 32) | quint64(quint32(preference)), ~ascending};
}

} // namespace keywordrank
