#pragma once

class QScrollArea;

// A strip that scrolls sideways with no scroll bar (a row of chips under a pane): what goes on past its end, or past
// its start once scrolled, fades out towards that edge rather than ending in a cut, so that a person sees there is
// more. Shift with the wheel scrolls it sideways, as does a sideways wheel or a trackpad, while the wheel alone
// scrolls the page it stands in; the keyboard's focus scrolls it to the control it takes (focusinview). A chip cut
// by the pane's edge mid-letter, with nothing to say the row goes on, read as the row's last.
namespace sidewaysstrip {

// How far in from an edge the fade reaches.
inline constexpr int kFadeWidth = 32;

// Makes `strip` fade at its edges and scroll by Shift and the wheel; its content (what it holds now or is given
// later) is drawn through the fade. The strip owns what this installs.
void setUp(QScrollArea& strip);

} // namespace sidewaysstrip
