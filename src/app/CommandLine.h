#pragma once

#include <QStringList>

#include <optional>

// The program's command line. Its own options are --help, --version and --check-fonts; Qt's own options
// (-platform, -style, …) are taken out by QApplication.
namespace commandline {

// Answers --help and --version from the raw arguments, before any application object exists, so that both
// work without a display and touch no store or data folder. Returns the exit code when the program should end.
std::optional<int> answerBeforeStart(int argc, char* argv[]);

// Refuses an option the program does not know, given the arguments QApplication left once it took its own
// out: writes why to the error output and returns the exit code. Returns nothing when every option is known.
std::optional<int> refuseUnknownOptions(const QStringList& arguments);

// Answers --check-fonts, which needs the application object (fonts are looked up through its platform): lays
// out every offered locale's native name and a sample of its script with the installed fonts, lists on the
// error output each text that falls back to the missing-glyph box, and returns 0 when none does, else 1.
// Returns nothing when the option is not given.
std::optional<int> answerAfterStart(const QStringList& arguments);

}  // namespace commandline
