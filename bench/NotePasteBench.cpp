// One paste of 100,000 characters into a tracked keyword's note in its inspector (opened over the tracked-keywords
// screen, as the program opens it) against the same paste into the release notes of the Releases workspace's
// translator, in one run with the ratios printed at the end. Two pastes: one that mixes tabs, CRLF line ends, line
// separators (U+2028), emoji and right-to-left marks, and one of tabs alone, a single line that every view of the
// note has to lay out whole. Each paste lands in an empty field with the keyboard's Ctrl+V, and the time runs until
// the window has settled (the save, the redraws, the layout).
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

struct World {
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<AppNavigationModel> nav;
    AppRecord* app = nullptr;
    Keyword* inspected = nullptr;
    std::unique_ptr<KeywordsView> keywords;
    QPointer<KeywordInspectorSheet> inspector;
    std::unique_ptr<WhatsNewTab> whatsNew;
    QString mixed;
    QString tabs;
} g_world;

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

// state.range(0): 0 for the mixed paste, 1 for the tabs.
const QString& pasteOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? g_world.mixed : g_world.tabs;
}

void BM_PasteIntoKeywordNote(benchmark::State& state)
{
    pasteInto(state, g_world.inspector->noteEditor(), pasteOf(state));
}

void BM_PasteIntoReleaseNotes(benchmark::State& state)
{
    pasteInto(state, g_world.whatsNew->editor(), pasteOf(state));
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
    g_world.mixed = mixedPaste(kPasteLength);
    g_world.tabs = QString(kPasteLength, u'\t');

    g_world.keywords = std::make_unique<KeywordsView>(*g_world.app, ctx, *g_world.nav);
    g_world.keywords->resize(1280, 800);
    g_world.keywords->show();
    settle();
    g_world.keywords->openInspector(g_world.inspected);
    g_world.inspector = g_world.keywords->findChild<KeywordInspectorSheet*>();
    if (!g_world.inspector) {
        std::fprintf(stderr, "the inspector did not open\n");
        return 1;
    }
    settle();
    g_world.whatsNew = std::make_unique<WhatsNewTab>(*g_world.app, ctx, *g_world.nav);
    g_world.whatsNew->resize(1280, 800);
    g_world.whatsNew->show();
    settle();

    for (const int tabs : {0, 1}) {
        const char* const paste = tabs ? "Tabs" : "Mixed";
        benchmark::RegisterBenchmark((std::string("NotePaste/KeywordNote/") + paste).c_str(), BM_PasteIntoKeywordNote)
            ->Arg(tabs)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("NotePaste/ReleaseNotes/") + paste).c_str(), BM_PasteIntoReleaseNotes)
            ->Arg(tabs)->Unit(benchmark::kMillisecond)->UseRealTime();
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("a 100,000-character paste into a keyword's note vs into release notes",
                   "NotePaste/KeywordNote/Mixed/0/real_time", "NotePaste/ReleaseNotes/Mixed/0/real_time", 1.5);
    reporter.ratio("100,000 pasted tabs in a keyword's note vs in release notes",
                   "NotePaste/KeywordNote/Tabs/1/real_time", "NotePaste/ReleaseNotes/Tabs/1/real_time", 1.5);
    benchmark::Shutdown();
    // The views before the store they show; the inspector goes with the screen it was opened over.
    g_world.whatsNew.reset();
    g_world.keywords.reset();
    g_world = {};
    return reporter.exitCode();
}
