#pragma once

#include <QStringList>

#include <optional>

// The program's command line. It takes no options of its own beyond --help and --version; Qt's own options
// (-platform, -style, …) are taken out by QApplication.
namespace commandline {

// Answers --help and --version from the raw arguments, before any application object exists, so that both
// work without a display and touch no store or data folder. Returns the exit code when the program should end.
std::optional<int> answerBeforeStart(int argc, char* argv[]);

// Refuses an option the program does not know, given the arguments QApplication left once it took its own
// out: writes why to the error output and returns the exit code. Returns nothing when every option is known.
std::optional<int> refuseUnknownOptions(const QStringList& arguments);

}  // namespace commandline
