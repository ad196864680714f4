/*
 * Answers the command line in three steps around the creation of the application object. Each step
 * builds its own Parser and returns an exit code when the program should end, or nothing when the
 * start goes on. The first step reads the raw argv, the second judges what QApplication left, and
 * the third needs the running application for its fonts. No parse result passes from one step to
 * the next; what they share is the set of options declared in Parser.
 */
#include "app/CommandLine.h"

#include "keywords/engine/ScriptCoverage.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace commandline {

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("CommandLine", "Shows this help and ends.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QCoreApplication::translate("CommandLine", "Shows the version and ends.")};
    QCommandLineOption checkFonts{QStringLiteral("check-fonts"),
                                  QCoreApplication::translate("CommandLine",
                                                              "Checks that the installed fonts draw every language "
                                                              "the program offers, lists any that they do not, "
                                                              "and ends.")};

    // An option added here is listed by --help and accepted by refuseUnknownOptions at once, but
    // does nothing until one of the answer functions tests it with isSet.
    Parser()
    {
        // Qt's own options are single-dash words (-platform, -reverse): read as letters they would turn
        // "-reverse" into -v.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(QCoreApplication::translate(
            "CommandLine",
            "Quorvix keeps a local copy of your App Store Connect and Google Play listings, lets you edit, "
            "check and translate them per locale, and pushes them back. The manual page quorvix(1) lists the "
            "environment variables it reads and the folders where it keeps its data."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(checkFonts);
    }
};

// fputs takes the text as it is, so a percent sign in an argument or a font name is harmless here,
// where printf would read it as a format.
void write(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// QCommandLineParser names the program in its usage line only through a running application object, which
// must not exist yet here; the usage line is ours, the rest is the parser's.
QString helpText(const Parser& p, const QString& program)
{
    QString text = p.parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    // The cut stops before the line break, so the text kept starts with it and joins straight on
    // to our usage line. Without a line break everything goes and the usage line stands alone.
    text.remove(0, firstLineEnd < 0 ? text.size() : firstLineEnd);
    // The program name is filled in before the parser's text is appended, so a "%1" in that text
    // stays untouched.
    return QCoreApplication::translate("CommandLine", "Usage: %1 [options]").arg(program) + text;
}

}  // namespace

std::optional<int> answerBeforeStart(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // argc may be 0, and constFirst() below needs an element.
    if (arguments.isEmpty())
        return std::nullopt;

    Parser p;
    // Unknown options are left for later: QApplication has not taken its own out yet.
    p.parser.parse(arguments);
    // Help is tested first, so "-v -h" prints the help and no version.
    if (p.parser.isSet(p.help)) {
        write(stdout, helpText(p, QFileInfo(arguments.constFirst()).fileName()));
        return EXIT_SUCCESS;
    }
    if (p.parser.isSet(p.version)) {
        // Name and version are static settings of QCoreApplication; they have to be set before
        // this call for the line to show them.
        write(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                     QCoreApplication::applicationVersion()));
        return EXIT_SUCCESS;
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownOptions(const QStringList& arguments)
{
    Parser p;
    // Here the result of parse() counts. It is false for an unknown option and also for a value
    // given to an option that takes none, as in --help=x; a plain word that is no option passes.
    if (arguments.isEmpty() || p.parser.parse(arguments))
        return std::nullopt;
    const QString program = QFileInfo(arguments.constFirst()).fileName();
    write(stderr, QCoreApplication::translate("CommandLine", "%1: %2 Run %1 --help to see the options.\n")
                      .arg(program, p.parser.errorText()));
    // Differs from EXIT_FAILURE, with which answerAfterStart reports font gaps, so a script can
    // tell a mistyped option from a failed check.
    return 2;
}

std::optional<int> answerAfterStart(const QStringList& arguments)
{
    Parser p;
    p.parser.parse(arguments);
    if (!p.parser.isSet(p.checkFonts))
        return std::nullopt;
    int gapCount = 0;
    // The two fonts are checked separately, so a text that neither draws is listed and counted
    // twice, each time with the family concerned. One gap in the first and two in the second make
    // gapCount 3.
    for (const QFont& font : {QGuiApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont)}) {
        for (const scriptcoverage::Gap& gap : scriptcoverage::gaps(font)) {
            write(stderr, QStringLiteral("%1 (%2)\n").arg(scriptcoverage::describe(gap), font.family()));
            ++gapCount;
        }
    }
    if (gapCount > 0)
        return EXIT_FAILURE;
    write(stdout, QCoreApplication::translate("CommandLine", "Every offered language draws with the installed fonts.\n"));
    return EXIT_SUCCESS;
}

}  // namespace commandline
