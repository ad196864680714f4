// The listing editor's heavy moments against the cheapest widgets that could show the same texts, in one run:
// the first showing of a full list of 40 open App Store cards whose texts run to 4,000 units (Thai, emoji,
// decomposed accents) against building and showing 240 bare QPlainTextEdits holding the same texts; and
// expanding all 80 locales of a Google Play app against the same floor for its cards' editors; and opening a
// locale whose description is one paste of 1 MB without a break opportunity against a bare QPlainTextEdit given
// the same text and told to wrap anywhere.
#include "editor/views/ListingEditorController.h"
#include "editor/views/ListingEditorView.h"
#include "markets/views/LocaleSectionCards.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "support/TempHome.h"

#include "BenchRecords.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

struct World {
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<AppNavigationModel> nav;
    AppRecord* appStore = nullptr;  // 40 locales, every one with unpushed edits, so all open on first showing
    AppRecord* play = nullptr;      // 80 locales, clean
    AppRecord* unbroken = nullptr;  // one locale whose description is 1 MB of letters without a break
    int playEditorsPerCard = 0;
} g_world;

// Mixed scripts: Thai, an emoji outside the BMP, a decomposed accent.
QString text(int length, int seed)
{
    static const QString words[] = {QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"),
                                    QString::fromUtf16(u"\U0001F4F8"), QStringLiteral("cafe\u0301"),
                                    QStringLiteral("maps"), QStringLiteral("\u0E41\u0E1C\u0E19\u0E17\u0E35\u0E48"),
                                    QStringLiteral("trails"), QStringLiteral("u\u0308ber")};
    QString out;
    for (int i = seed; out.size() < length; ++i)
        out += words[i % 7] + u' ';
    return out.left(length);
}

AppRecord* addApp(ModelContext& ctx, const QString& id, Storefront store, int locales)
{
    AppRecord* app = addBenchApp(ctx, id, id + QStringLiteral(".bundle"), id, QStringLiteral("l00"), store);
    for (int l = 0; l < locales; ++l) {
        Localization* loc = addBenchLocale(ctx, app, QStringLiteral("l%1").arg(l, 2, 10, QLatin1Char('0')),
                                           {text(30, l), text(30, l + 1), text(100, l + 2), text(4000, l + 3),
                                            text(170, l + 4), text(4000, l + 5)});
        loc->setShortDescription(text(80, l));
        loc->setFullDescription(text(4000, l + 6));
        loc->markSynced();
        if (store == Storefront::appStore)
            loc->setPromoText(text(169, l + 7));  // unpushed: the first showing opens it
    }
    ctx.save();
    return app;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

std::unique_ptr<ListingEditorView> showEditor(AppRecord* app)
{
    auto view = std::make_unique<ListingEditorView>(*app, *g_world.nav, localecards::sectionFactory());
    view->resize(1100, 800);
    view->show();
    settle();
    return view;
}

// `editors` bare plain-text editors in a scrolling column, each holding the next of `texts`, shown.
void showBare(const QStringList& texts, int editors)
{
    QScrollArea area;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    for (int i = 0; i < editors; ++i) {
        auto* edit = new QPlainTextEdit(column);
        edit->setPlainText(texts[i % texts.size()]);
        layout->addWidget(edit);
    }
    area.setWidget(column);
    area.setWidgetResizable(true);
    area.resize(1100, 800);
    area.show();
    settle();
}

QStringList textsOf(const AppRecord& app, const QList<ListingField>& fields)
{
    QStringList texts;
    for (const Localization* loc : app.localizations())
        for (const ListingField f : fields)
            texts << loc->text(f);
    return texts;
}

void BM_FirstShowing40Open(benchmark::State& state)
{
    for (auto _ : state) {
        auto view = showEditor(g_world.appStore);
        state.PauseTiming();
        view.reset();
        settle();
        state.ResumeTiming();
    }
}

// One paste of 1 MB with no space or other break opportunity in it.
QString unbrokenText()
{
    QString out(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(u'a' + int(i % 26));
    return out;
}

void BM_OpenUnbrokenLocale(benchmark::State& state)
{
    for (auto _ : state) {
        auto view = std::make_unique<ListingEditorView>(*g_world.unbroken, *g_world.nav, localecards::sectionFactory(),
                                                        ListingEditorOptions{.pinnedLocale = QStringLiteral("l00")});
        view->resize(1100, 800);
        view->show();
        settle();
        state.PauseTiming();
        view.reset();
        settle();
        state.ResumeTiming();
    }
}

// The reference: a bare editor told to wrap anywhere. As Qt ships it, the editor searches for a word boundary
// that such a text lacks, which makes its layout quadratic (tens of seconds a run): a floor that slow would let
// the program be slow too.
void BM_UnbrokenInBarePlainTextEdit(benchmark::State& state)
{
    const QString text = g_world.unbroken->localizations().first()->appDescription();
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setWordWrapMode(QTextOption::WrapAnywhere);
        edit.resize(1100, 800);
        edit.setPlainText(text);
        edit.show();
        settle();
    }
}

void BM_Bare240(benchmark::State& state)
{
    using F = ListingField;
    const QStringList texts
        = textsOf(*g_world.appStore, {F::title, F::subtitle, F::keywords, F::appDescription, F::promoText, F::whatsNew});
    for (auto _ : state)
        showBare(texts, 240);
}

void BM_ExpandAll80Play(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto view = showEditor(g_world.play);
        state.ResumeTiming();
        view->controller().expandAllVisible();
        settle();
        state.PauseTiming();
        view.reset();
        settle();
        state.ResumeTiming();
    }
}

void BM_BarePlayEditors(benchmark::State& state)
{
    using F = ListingField;
    const QStringList texts = textsOf(*g_world.play, {F::title, F::shortDescription, F::fullDescription, F::videoUrl});
    for (auto _ : state)
        showBare(texts, 80 * g_world.playEditorsPerCard);
}

// How many text editors one open Google Play card holds, so its floor has as many.
int editorsPerPlayCard()
{
    auto view = showEditor(g_world.play);
    view->controller().expandAllVisible();
    settle();
    QWidget* card = view->cardFor(QStringLiteral("l01"));
    return int(card->findChildren<QTextEdit*>().size() + card->findChildren<QLineEdit*>().size()
               + card->findChildren<QPlainTextEdit*>().size());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const testsupport::TempHome home;  // the editor reads preferences
    g_world.container = ModelContainer::open(home.dataHome() + QStringLiteral("/Quorvix.store"));
    g_world.nav = std::make_unique<AppNavigationModel>();
    ModelContext& ctx = g_world.container->mainContext();
    g_world.appStore = addApp(ctx, QStringLiteral("asc"), Storefront::appStore, 40);
    g_world.play = addApp(ctx, QStringLiteral("play"), Storefront::playStore, 80);
    g_world.unbroken = addApp(ctx, QStringLiteral("unbroken"), Storefront::appStore, 1);
    g_world.unbroken->localizations().first()->setAppDescription(unbrokenText());
    ctx.save();
    settle();
    g_world.playEditorsPerCard = editorsPerPlayCard();
    std::printf("Google Play card editors: %d\n", g_world.playEditorsPerCard);

    benchmark::RegisterBenchmark("Editor/FirstShowing40OpenCards", BM_FirstShowing40Open)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/Bare240PlainTextEdits", BM_Bare240)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/ExpandAll80PlayLocales", BM_ExpandAll80Play)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/BarePlayEditors", BM_BarePlayEditors)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RegisterBenchmark("Editor/OpenLocaleWith1MBUnbrokenDescription", BM_OpenUnbrokenLocale)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/1MBUnbrokenInBarePlainTextEditWrappingAnywhere",
                                 BM_UnbrokenInBarePlainTextEdit)
        ->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("first showing of 40 open App Store cards vs 240 bare editors",
                   "Editor/FirstShowing40OpenCards/real_time", "Editor/Bare240PlainTextEdits/real_time", 3.0);
    reporter.ratio("expand all of 80 Google Play locales vs their bare editors", "Editor/ExpandAll80PlayLocales/real_time",
                   "Editor/BarePlayEditors/real_time", 2.0);
    reporter.ratio("a locale opened with a 1 MB unbroken description vs a bare editor wrapping anywhere",
                   "Editor/OpenLocaleWith1MBUnbrokenDescription/real_time",
                   "Editor/1MBUnbrokenInBarePlainTextEditWrappingAnywhere/real_time", 2.0);
    benchmark::Shutdown();
    g_world = {};
    return reporter.exitCode();
}
