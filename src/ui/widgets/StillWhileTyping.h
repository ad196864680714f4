#pragma once

class QWidget;

// A notice (or a badge, a button) that stands above fields a person types in, and comes and goes with what they type
// (a locale that becomes edited is no longer out of sync), would move the field under their hands. While the
// keyboard is in `area`, a notice that goes keeps its room, and one that comes waits; both settle once the keyboard
// has left `area`.
namespace stillwhiletyping {

void setVisible(QWidget& notice, const QWidget& area, bool visible);

} // namespace stillwhiletyping
