#pragma once

class QWidget;

// Every window of the program fits the screen it opens on, at whatever scale that screen is drawn: the main windows,
// Settings, every sheet and prompt, the desktop's choosers and the popovers. Each of the places that open them (the
// shell for its windows, the sheet presenter, the chooser opener, the popup placement) hands the window here before
// it first shows. A window sized for a larger screen, or whose content asks for more than this one has (a laptop's
// 1366×768 drawn at 125 %, a 1920×1080 one at 200 %, 960×540 as the program counts), would otherwise open with its
// buttons or its sidebar past the screen's edge, where no scrolling brings them. What a window holds beyond its
// room scrolls inside it.
//
// - As it opens: its size and its least size are capped to the available area of the screen it opens on (that of the
//   window it opens over, when it has one), less the frame the window manager draws round it; a window placed by the
//   program is moved inside. Once the window manager has framed it (its frame known), the same again with that frame.
// - When its content makes it grow (its layout asking for more, an error line, a result): by as much as its content
//   grew, capped to the screen it stands on now, and moved back only as far as its growth took it past an edge. A
//   window its user made smaller than its content asks keeps that size while its content asks for no more.
// - When it comes back from maximised or full screen, to a size the window manager kept from before: sized to fit.
// - Otherwise it is where, and as large as, its user put it: moved partly past an edge or onto another screen, it
//   stays there; a maximised or full-screen window is the window manager's.
namespace screenfit {

// Holds `window` (a top-level window, not shown yet or shown) to the rule above from now on. The window owns what
// this installs; a second call changes nothing but fits it again.
void hold(QWidget& window);

} // namespace screenfit
