/*
 * Drives the model picker and its sheet with simulated clicks and key presses against a fake
 * OpenRouter server. The fixture points the client at the fake through an environment variable,
 * and the picker, its sheet and the tests work on one store. The first opening of the sheet makes
 * the store load the catalogue; rows, label and selection are then read back through the widgets.
 * Loading is asynchronous, so the tests wait for a condition before they look at results, and slow
 * the server down where the loading state itself is checked.
 */
#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerListModel.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"
#include "support/Shot.h"
#include "support/ShownText.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "ui/widgets/ErrorLine.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

using fake::FakeOpenRouter;
using fake::Reply;
using testsupport::waitUntil;

class ModelPickerTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // The store and its client already exist here, as members, so the variable has to be set
        // before the first request, which a test causes by opening the sheet.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        window.resize(420, 120);
        auto* layout = new QVBoxLayout(&window);
        picker = new ModelPicker(QStringLiteral("anthropic/claude-sonnet-4.5"), QStringLiteral("Default"), store, &window);
        layout->addWidget(picker);
        layout->addStretch();
        window.show();
    }
    void TearDown() override
    {
        // An open sheet may still have its first load running, and deleting the sheet ends that
        // load. The wait then covers a refresh, which outlives the sheet, so the store is idle
        // when the variable goes and the members are destroyed.
        if (picker->sheet())
            delete picker->sheet();
        ASSERT_TRUE(waitUntil([this] { return !store.isLoading(); }));
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        IsolatedTest::TearDown();
    }

    // Uses EXPECT because ASSERT works only in functions that return void. A sheet that did not
    // open is recorded as a failure and comes back as null.
    ModelPickerSheet* openSheet()
    {
        EXPECT_TRUE(testsupport::click(picker));
        EXPECT_TRUE(picker->sheet());
        if (picker->sheet()) {
            EXPECT_TRUE(waitUntil([this] { return picker->sheet()->isVisible(); }));
        }
        return picker->sheet();
    }
    // Searches the whole subtree by type and object name and gives null when nothing matches, so
    // renaming a widget's object breaks these tests.
    template <typename T> T* child(QWidget* in, const char* name) const
    {
        return in->findChild<T*>(QString::fromLatin1(name));
    }
    // Reads the model behind the view, so the ids come in display order and without the rows a
    // search has filtered out.
    QStringList rowIds(ModelPickerSheet* sheet) const
    {
        QStringList out;
        const QAbstractItemModel* rows = child<QListView>(sheet, "modelList")->model();
        for (int r = 0; r < rows->rowCount(); ++r)
            out.append(rows->index(r, 0).data(ModelPickerListModel::IdRole).toString());
        return out;
    }
    void clickRow(ModelPickerSheet* sheet, const QString& id)
    {
        auto* list = child<QListView>(sheet, "modelList");
        const int row = int(rowIds(sheet).indexOf(id));
        ASSERT_GE(row, 0) << id.toStdString();
        const QModelIndex index = list->model()->index(row, 0);
        // The row must be scrolled into view first, or its rectangle could lie outside the visible
        // part and the click would miss. visualRect() gives viewport coordinates, which is why the
        // click goes to the viewport and not to the list.
        list->scrollTo(index);
        ASSERT_TRUE(testsupport::click(list->viewport(), {}, list->visualRect(index).center()));
    }
    // Members are destroyed in reverse order: the window with the picker first, then the store,
    // the key its client reads, the network manager and last the fake server. Keep this order, or
    // a widget or client could outlive what it refers to.
    FakeOpenRouter fake;
    QNetworkAccessManager network;
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    // The lambda reads key when it is called, so a test can take the key away after the store has
    // been built.
    OpenRouterModelStore store{OpenRouterClient(&network, [this] { return key; })};
    QWidget window;
    ModelPicker* picker = nullptr;
};

TEST_F(ModelPickerTest, WithoutAKeyTheSheetShowsTheErrorAndTheFallbackRows)
{
    // Must come before the sheet opens, because the first opening starts the load that fails for
    // want of a key.
    key.reset();
    ModelPickerSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isModal());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_GE(sheet->width(), 640);
    EXPECT_GE(sheet->height(), 520);

    EXPECT_EQ(rowIds(sheet), (QStringList{"anthropic/claude-sonnet-4.5", "anthropic/claude-opus-4.1", "openai/gpt-5",
                                          "google/gemini-2.5-pro"}));
    EXPECT_TRUE(child<QWidget>(sheet, "errorRow")->isVisible());
    EXPECT_EQ(child<ErrorLine>(sheet, "errorLabel")->text(), QStringLiteral("OpenRouter API key missing. Add it in Settings."));
    EXPECT_FALSE(child<QWidget>(sheet, "loadingRow")->isVisible());
    EXPECT_TRUE(child<QPushButton>(sheet, "refreshButton")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(sheet, "searchField")->placeholderText(), QStringLiteral("Search by id or name\u2026"));

    // The current choice carries the checkmark; other rows do not.
    const QAbstractItemModel* rows = child<QListView>(sheet, "modelList")->model();
    EXPECT_TRUE(rows->index(0, 0).data(ModelPickerListModel::SelectedRole).toBool());
    EXPECT_FALSE(rows->index(1, 0).data(ModelPickerListModel::SelectedRole).toBool());
    EXPECT_EQ(rows->index(3, 0).data(ModelPickerListModel::ContextRole).toString(), QStringLiteral("1M ctx"));
    // This fallback row has no price, and the role then gives an invalid QVariant rather than an
    // empty text.
    EXPECT_FALSE(rows->index(3, 0).data(ModelPickerListModel::PriceRole).isValid());
    testsupport::shoot(sheet, QStringLiteral("model-picker-fallback.png"));
}

TEST_F(ModelPickerTest, TheFirstOpeningLoadsTheCatalogueAndTheSearchFiltersIt)
{
    fake.setCatalogue(FakeOpenRouter::syntheticCatalogue(300));
    // The delay holds the reply back long enough to see the loading state; with an instant answer
    // the checks below would race against it.
    fake.server().setLatency(300ms);
    ModelPickerSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);

    // While the first load runs: the progress row above the fallback rows, Refresh disabled.
    EXPECT_TRUE(child<QWidget>(sheet, "loadingRow")->isVisible());
    EXPECT_EQ(rowIds(sheet).size(), 4);
    EXPECT_FALSE(child<QPushButton>(sheet, "refreshButton")->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return rowIds(sheet).size() == 300; }));
    EXPECT_FALSE(child<QWidget>(sheet, "loadingRow")->isVisible());
    EXPECT_FALSE(child<QWidget>(sheet, "errorRow")->isVisible());
    EXPECT_TRUE(child<QPushButton>(sheet, "refreshButton")->isEnabled());
    QStringList sorted = rowIds(sheet);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rowIds(sheet), sorted);

    // The query has a leading space and capitals, yet the matches are lower-case ids: it is
    // trimmed and compared without regard to case. The rows are read straight after typing, so the
    // filter has to apply at once.
    QTest::keyClicks(child<QLineEdit>(sheet, "searchField"), QStringLiteral(" MISTRALAI/MODEL-0"));
    const QStringList found = rowIds(sheet);
    ASSERT_FALSE(found.isEmpty());
    for (const QString& id : found)
        EXPECT_TRUE(id.startsWith(QStringLiteral("mistralai/model-0"))) << id.toStdString();
    const QAbstractItemModel* rows = child<QListView>(sheet, "modelList")->model();
    EXPECT_TRUE(rows->index(0, 0).data(ModelPickerListModel::PriceRole).toString().endsWith(QStringLiteral(" per 1M")));
    testsupport::shoot(sheet, QStringLiteral("model-picker-300-filtered.png"));

    // Refresh always fetches; the next opening within the day fetches nothing.
    fake.server().setLatency(0ms);
    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet, "refreshButton")));
    // The count can reach 2 before the reply has been handled, so the wait also needs the store to
    // be idle.
    ASSERT_TRUE(waitUntil([&] { return fake.modelLists().size() == 2 && !store.isLoading(); }));
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !picker->sheet(); }));
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(child<QLineEdit>(sheet, "searchField")->text(), QString());  // every opening starts unfiltered
    EXPECT_EQ(rowIds(sheet).size(), 300);
    // Still two, from the first opening and the refresh; the reopening added none.
    EXPECT_EQ(fake.modelLists().size(), 2);
}

TEST_F(ModelPickerTest, ChoosingARowWritesItsIdAndEscapeWritesNothing)
{
    fake.setCatalogue({{QStringLiteral("anthropic/claude-sonnet-4.5"), QStringLiteral("Claude Sonnet 4.5"), 200000,
                        QStringLiteral("0.000003"), QStringLiteral("0.000015")},
                       {QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 400000, QStringLiteral("0.00000125"),
                        QStringLiteral("0.00001")}});
    auto* label = child<QLabel>(picker, "modelNameLabel");
    EXPECT_EQ(label->text(), QStringLiteral("anthropic/claude-sonnet-4.5"));  // not loaded yet: the bare id
    EXPECT_EQ(apptest::shownToolTip(picker->toolTip()), QStringLiteral("Default: anthropic/claude-sonnet-4.5"));
    QSignalSpy changes(picker, &ModelPicker::selectionChanged);

    ModelPickerSheet* sheet = openSheet();
    // The fallback list has four rows, so a count of two shows that the catalogue has arrived.
    ASSERT_TRUE(waitUntil([&] { return rowIds(sheet).size() == 2; }));
    EXPECT_EQ(label->text(), QStringLiteral("Claude Sonnet 4.5"));  // every picker follows the store
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !picker->sheet(); }));
    EXPECT_EQ(changes.count(), 0);

    sheet = openSheet();
    clickRow(sheet, QStringLiteral("openai/gpt-5"));
    ASSERT_TRUE(waitUntil([&] { return !picker->sheet(); }));
    EXPECT_EQ(picker->selection(), QStringLiteral("openai/gpt-5"));
    // ASSERT, because front() on an empty spy in the next line would be invalid.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.front().front().toString(), QStringLiteral("openai/gpt-5"));
    EXPECT_EQ(label->text(), QStringLiteral("GPT-5"));
    testsupport::shoot(&window, QStringLiteral("model-picker-button.png"));
    // The tooltip keeps the id even though the label now shows the name.
    EXPECT_EQ(apptest::shownToolTip(picker->toolTip()), QStringLiteral("Default: openai/gpt-5"));
    // Two openings so far and one fetch: the second used the list already loaded.
    EXPECT_EQ(fake.modelLists().size(), 1);

    // An id the catalogue does not list stays valid and shows as it is, without a checkmark.
    picker->setSelection(QStringLiteral("my/own-model"));
    EXPECT_EQ(label->text(), QStringLiteral("my/own-model"));
    sheet = openSheet();
    const QAbstractItemModel* rows = child<QListView>(sheet, "modelList")->model();
    for (int r = 0; r < rows->rowCount(); ++r)
        EXPECT_FALSE(rows->index(r, 0).data(ModelPickerListModel::SelectedRole).toBool());
    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet, "closeButton")));
    ASSERT_TRUE(waitUntil([&] { return !picker->sheet(); }));
    EXPECT_EQ(picker->selection(), QStringLiteral("my/own-model"));
}

TEST_F(ModelPickerTest, ClosingTheSheetWhileItLoadsIsNoFailure)
{
    fake.setCatalogue({{QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 400000, std::nullopt, std::nullopt}});
    fake.server().setLatency(300ms);
    ModelPickerSheet* sheet = openSheet();
    // Waiting until the server has the request makes sure the sheet closes while the reply is
    // still outstanding.
    ASSERT_TRUE(waitUntil([&] { return fake.modelLists().size() == 1; }));
    ASSERT_TRUE(store.isLoading());
    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet, "closeButton")));
    ASSERT_TRUE(waitUntil([&] { return !picker->sheet(); }));

    // Closing drops the load without a trace: no error, no models and no fetch time, so the next
    // opening below loads again.
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_TRUE(store.models().isEmpty());
    EXPECT_EQ(store.lastFetched(), std::nullopt);

    // A Refresh, though, belongs to the store and ends even when the sheet is gone.
    fake.server().setLatency(0ms);
    sheet = openSheet();
    ASSERT_TRUE(waitUntil([&] { return !store.models().isEmpty(); }));
    // The new id tells the refreshed list from the one already loaded, so the last wait can end
    // only with the reply to the refresh.
    fake.setCatalogue({{QStringLiteral("openai/gpt-5.1"), QStringLiteral("GPT-5.1")}});
    fake.server().setLatency(300ms);
    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet, "refreshButton")));
    ASSERT_TRUE(store.isLoading());
    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet, "closeButton")));
    ASSERT_TRUE(waitUntil([&] { return !picker->sheet(); }));
    EXPECT_TRUE(store.isLoading());
    ASSERT_TRUE(waitUntil([&] { return store.model(QStringLiteral("openai/gpt-5.1")).has_value(); }));
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.error(), std::nullopt);
}

} // namespace
