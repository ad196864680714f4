// One paste of 100,000 characters into a tracked keyword's note in its inspector (opened over the tracked-keywords
// screen, as the program opens it) against the same paste into the release notes of the Releases workspace's
// translator, in one run with the ratios printed at the end. Two pastes: one that mixes tabs, CRLF line ends, line
// separators (U+2028), emoji and right-to-left marks, and one of tabs alone, a single line that every view of the
// note has to lay out whole. Each paste lands in an empty field with the keyboard's Ctrl+V, and the time runs until
// the window has settled (the save, the redraws, the layout).
//
// Both orders are measured, each in a window pair of its own: first the note takes the first paste, then, in new
// windows, the release notes do. What the first paste into new windows pays then weighs on each field in one order,
// and each order's ratios are held to the goal.
#include "app/WindowBehaviour.h"
#include "keywords/tools/views/KeywordInspectorSheet.h"
#include "keywords/views/KeywordsView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "nav/AppNavigationModel.h"
#include "releases/views/WhatsNewTab.h"
#include "support/TempHome.h"

#include "BenchKeywordStore.h"
#include "BenchRecords.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr qsizetype kPasteLength = 100000;
// Long enough for several pastes of the slowest kind after the benchmark's one-paste trial, whose figure is not
// kept: at the default half second a paste of tabs on a busy machine was measured once, and that one paste weighed
// whatever the process met first (its heap growing to hold a line of 100,000 glyphs), not the field.
constexpr double kMinSeconds = 3.0;

enum class Order { noteFirst, releaseNotesFirst };
enum class Field { keywordNote, releaseNotes };
enum class Paste { mixed, tabs };

struct World {
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<AppNavigationModel> nav;
    AppRecord* app = nullptr;
    Keyword* inspected = nullptr;
    QString inspectedNote;
    QString mixed;
    QString tabs;
} g_world;

// The windows one order pastes into.
struct Windows {
    Order order = Order::noteFirst;
    std::unique_ptr<KeywordsView> keywords;
    QPointer<KeywordInspectorSheet> inspector;
    std::unique_ptr<WhatsNewTab> whatsNew;
};
std::unique_ptr<Windows> g_windows;

// Words in three scripts between tabs, CRLF line ends, line separators, emoji and right-to-left marks, cut to
// `length` units without splitting a surrogate pair.
QString mixedPaste(qsizetype length)
{
    static const QString pieces[] = {
        QStringLiteral("harbour\ttides"), QStringLiteral("\r\n"), QStringLiteral("moon\u2028phase"),
        QString::fromUtf16(u"\U0001F30A\U0001F319"), QStringLiteral("\u200F\u05D2\u05D0\u05D5\u05EA\u200F"),
        QStringLiteral("\u0645\u062F \u0648\u062C\u0632\u0631"), QStringLiteral("\t\t"),
        QStringLiteral("\u200Flow water 4.2 m\r\n"), QString::fromUtf16(u"\U0001F6A2 ferry")};
    QString out;
    for (int i = 0; out.size() < length; ++i)
        out += pieces[i % 9] + u' ';
    out.truncate(length);
    if (out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Empties the field (not timed), then times one Ctrl+V of `paste` and the turns of the event loop after it.
void pasteInto(benchmark::State& state, QPlainTextEdit* field, const QString& paste)
{
    QApplication::clipboard()->setText(paste);
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        field->setFocus();
        settle();
        state.ResumeTiming();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        settle();
    }
    if (field->toPlainText().size() < paste.size() / 2)
        state.SkipWithError("the paste did not reach the field");
}

// New windows for `order`, made before its first paste: the tracked-keywords screen with the inspector open over
// it, and the translator. The note is as it was before any paste, as the last order's pastes left it full.
bool openWindows(Order order)
{
    g_windows.reset();  // the inspector goes with the screen it was opened over
    settle();
    g_world.inspected->setNotes(g_world.inspectedNote);
    g_world.container->mainContext().save();
    auto windows = std::make_unique<Windows>();
    windows->order = order;
    windows->keywords = std::make_unique<KeywordsView>(*g_world.app, g_world.container->mainContext(), *g_world.nav);
    windows->keywords->resize(1280, 800);
    windows->keywords->show();
    settle();
    windows->keywords->openInspector(g_world.inspected);
    windows->inspector = windows->keywords->findChild<KeywordInspectorSheet*>();
    if (!windows->inspector)
        return false;
    settle();
    windows->whatsNew = std::make_unique<WhatsNewTab>(*g_world.app, g_world.container->mainContext(), *g_world.nav);
    windows->whatsNew->resize(1280, 800);
    windows->whatsNew->show();
    settle();
    g_windows = std::move(windows);
    return true;
}

void BM_Paste(benchmark::State& state, Order order, Field field, Paste paste)
{
    if ((!g_windows || g_windows->order != order) && !openWindows(order)) {
        state.SkipWithError("the inspector did not open");
        return;
    }
    pasteInto(state,
              field == Field::keywordNote ? g_windows->inspector->noteEditor() : g_windows->whatsNew->editor(),
              paste == Paste::mixed ? g_world.mixed : g_world.tabs);
}

std::string benchName(Order order, Field field, Paste paste)
{
    return std::string("NotePaste/") + (order == Order::noteFirst ? "NoteFirst/" : "ReleaseNotesFirst/")
        + (field == Field::keywordNote ? "KeywordNote/" : "ReleaseNotes/") + (paste == Paste::mixed ? "Mixed" : "Tabs");
}

// The name the run reports a benchmark's time under: its own, with the least time it ran for.
std::string runName(Order order, Field field, Paste paste)
{
    char minTime[32];
    std::snprintf(minTime, sizeof minTime, "/min_time:%0.3f/real_time", kMinSeconds);
    return benchName(order, field, paste) + minTime;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    windowbehaviour::install(app);  // the windows draw, read and take keys as the program's do
    const testsupport::TempHome home;  // the views read preferences
    g_world.container = ModelContainer::open(home.dataHome() + QStringLiteral("/Quorvix.store"));
    g_world.nav = std::make_unique<AppNavigationModel>();
    ModelContext& ctx = g_world.container->mainContext();
    g_world.app = addBenchApp(ctx, QStringLiteral("1"), QStringLiteral("com.example.tides"), QStringLiteral("Tides"),
                              QStringLiteral("en-US"));
    for (const char* code : {"en-US", "de-DE", "fr-FR", "ja"}) {
        addBenchLocale(ctx, g_world.app, QString::fromLatin1(code),
                       {QStringLiteral("Tide Tables"), QStringLiteral("Harbour times"), QStringLiteral("tide,harbour"),
                        QStringLiteral("Tides for every harbour."), QString(), QStringLiteral("Fixes.")});
    }
    // A screen of tracked keywords, some with notes, as the inspector is opened over.
    for (int i = 0; i < 60; ++i) {
        auto* keyword = ctx.insert(std::make_unique<Keyword>(benchWord(i), QStringLiteral("us")));
        keyword->setApp(g_world.app);
        if (i % 3 == 0)
            keyword->setNotes(QStringLiteral("Watch the %1 results").arg(benchWord(i + 7)));
        ctx.insert(std::make_unique<KeywordMetrics>(40.0 + i % 30, 20.0 + i % 50, QStringLiteral("bench"),
                                                    QDateTime::currentDateTimeUtc()))
            ->setKeyword(keyword);
        if (i == 0)
            g_world.inspected = keyword;
    }
    ctx.save();
    g_world.inspectedNote = g_world.inspected->notes();
    g_world.mixed = mixedPaste(kPasteLength);
    g_world.tabs = QString(kPasteLength, u'\t');

    for (const Order order : {Order::noteFirst, Order::releaseNotesFirst}) {
        const Field first = order == Order::noteFirst ? Field::keywordNote : Field::releaseNotes;
        const Field second = order == Order::noteFirst ? Field::releaseNotes : Field::keywordNote;
        for (const Paste paste : {Paste::mixed, Paste::tabs}) {
            for (const Field field : {first, second}) {
                benchmark::RegisterBenchmark(benchName(order, field, paste).c_str(), BM_Paste, order, field, paste)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);
            }
        }
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const Order order : {Order::noteFirst, Order::releaseNotesFirst}) {
        const char* const first = order == Order::noteFirst ? "the note first" : "release notes first";
        for (const Paste paste : {Paste::mixed, Paste::tabs}) {
            const std::string what = std::string(paste == Paste::mixed ? "100,000 mixed characters" : "100,000 tabs")
                + ": note vs release notes, " + first;
            reporter.ratio(what.c_str(), runName(order, Field::keywordNote, paste),
                           runName(order, Field::releaseNotes, paste), 1.5);
        }
    }
    benchmark::Shutdown();
    // The views before the store they show.
    g_windows.reset();
    g_world = {};
    return reporter.exitCode();
}
