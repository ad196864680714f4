#pragma once

// How the program's windows read to assistive tools (screen readers and the like), for the whole program at once:
// - Every accessible name, description and help text a widget gives comes without the directional isolates
//   (U+2066 to U+2069) that the program sets around outside text. The drawn text keeps them, since they hold a
//   right-to-left name apart from the words around it; a voice would read them as stray characters, and a tool
//   that matches names would miss.
// - A RowWidgetList lists its rows' widgets, in the rows' order, so the controls inside a row can be reached.
namespace accessibility {

// Once, at start-up, after the QApplication is made and after any factory of a feature's own (whose interfaces the
// names above then cover too: an interface factory installed later is asked before these).
void install();

} // namespace accessibility
