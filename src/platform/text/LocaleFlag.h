#pragma once

#include <QString>

// The flag shown beside a locale's name, the one rule for every screen that shows locales.
namespace localeflag {

// The region's flag: the second part of the code ("pt-br" gives Brazil's, "en_US" the United States'), or for
// a bare language code the region of a short table (en, ko, ja, zh, uk, cs, da, sv, el, vi). A region that is
// not two characters long ("Hans", "419") and a bare language outside the table give the white flag; a
// language is never read as a region ("it" is not Italy). Two characters that are not letters are shifted
// into the same range all the same.
QString flagEmoji(const QString& code);
// The two regional-indicator symbols of a two-character region ("DE" or "de"), which fonts draw as its flag;
// the white flag for a region of another length.
QString regionFlag(const QString& region);
// U+1F3F3 U+FE0F.
QString whiteFlag();

} // namespace localeflag
