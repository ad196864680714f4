#pragma once

class QDialog;

// Return on a sheet as Linux desktops take it: the key presses the button that has the keyboard focus, of whatever
// kind (a push button that is not auto-default, a tool button, an icon-only button, a check box), and the sheet's
// default button takes it only while no other button has the focus. Left to Qt, a focused button that is not
// auto-default, and every tool button, hands Return on to the dialog, which presses its default button: Tab to a
// review card's "Edit", press Return, and the sheet's store action ran instead.
namespace sheetreturnkey {

// For as long as `sheet` lives; buttons the sheet makes later are covered as well.
void install(QDialog& sheet);

} // namespace sheetreturnkey
