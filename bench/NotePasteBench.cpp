// One paste of 100,000 characters that mix tabs, CRLF line ends, line separators (U+2028), emoji and
// right-to-left marks, into a tracked keyword's note in its inspector (opened over the tracked-keywords screen,
// as the program opens it) against the same paste into the release notes of the Releases workspace's
// translator, in one run with the ratio printed at the end. Each paste lands in an empty field with the
// keyboard's Ctrl+V, and the time runs until the window has settled (the save, the redraws, the layout).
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
    QString paste;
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

// Empties the field (not timed), then times one Ctrl+V of the text and the turns of the event loop after it.
void pasteInto(benchmark::State& state, QPlainTextEdit* field)
{
    QApplication::clipboard()->setText(g_world.paste);
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        field->setFocus();
        settle();
        state.ResumeTiming();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        settle();
    }
    if (field->toPlainText().size() < g_world.paste.size() / 2)
        state.SkipWithError("the paste did not reach the field");
}

void BM_PasteIntoKeywordNote(benchmark::State& state)
{
    pasteInto(state, g_world.inspector->noteEditor());
}

void BM_PasteIntoReleaseNotes(benchmark::State& state)
{
    pasteInto(state, g_world.whatsNew->editor());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    g_world.paste = mixedPaste(kPasteLength);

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

    benchmark::RegisterBenchmark("NotePaste/KeywordNote", BM_PasteIntoKeywordNote)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("NotePaste/ReleaseNotes", BM_PasteIntoReleaseNotes)
        ->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("a 100,000-character paste into a keyword's note vs into release notes",
                   "NotePaste/KeywordNote/real_time", "NotePaste/ReleaseNotes/real_time", 1.5);
    benchmark::Shutdown();
    // The views before the store they show; the inspector goes with the screen it was opened over.
    g_world.whatsNew.reset();
    g_world.keywords.reset();
    g_world = {};
    return reporter.exitCode();
}
