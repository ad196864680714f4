#pragma once

class QApplication;

// How every window of the program draws its focus, shows its tooltips, reads to assistive tools and takes the
// keyboard, set once for the whole process. The program's start and every test of its views run this one call, so
// that what is tested is what ships.
namespace windowbehaviour {

// Once, right after the QApplication is made and before any window is.
void install(QApplication& application);

} // namespace windowbehaviour
