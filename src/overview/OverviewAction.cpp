/*
 * Maps an action that opens a frame sheet to that sheet; workspace switches, the brief editor and
 * the store refresh reach the default and give none.
 */
#include "overview/OverviewAction.h"

namespace overviewaction {

std::optional<FrameSheet> sheetOf(OverviewAction::Kind kind)
{
    using Kind = OverviewAction::Kind;
    switch (kind) {
    case Kind::createVersion: return FrameSheet::createVersion;
    case Kind::openLint: return FrameSheet::lint;
    case Kind::reviewAndPush: return FrameSheet::prePushReview;
    case Kind::openCompare: return FrameSheet::compare;
    case Kind::addLocale: return FrameSheet::addLocale;
    case Kind::openActivityLog: return FrameSheet::activityLog;
    default: return std::nullopt;
    }
}

} // namespace overviewaction
