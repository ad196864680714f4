#include "keywords/tools/views/KeywordDensitySheet.h"

#include "keywords/engine/EngineFixture.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

class KeywordDensitySheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
        english = addLocale(ctx(), app, QStringLiteral("en-US"), QStringLiteral("Photo Lens"), QStringLiteral("Edit fast"),
                            QStringLiteral("collage,filter"));
        addLocale(ctx(), app, QStringLiteral("de-DE"), QStringLiteral("Foto Linse"));
        ctx().save();
    }
    bool inTitle(const char* term) const
    {
        for (const keywordtools::DensityRow& row : sheet->rows()) {
            if (row.term == QLatin1String(term))
                return row.inTitle;
        }
        ADD_FAILURE() << "no row for " << term;
        return false;
    }

    AppRecord* app = nullptr;
    Localization* english = nullptr;
    std::unique_ptr<KeywordDensitySheet> sheet;
};

TEST_F(KeywordDensitySheetTest, RowsFollowAnEditThatKeepsTheFieldsLength)
{
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), true, 60, 20);
    addKeyword(ctx(), app, QStringLiteral("video"));
    addKeyword(ctx(), app, QStringLiteral("collage"));
    ctx().save();
    sheet = std::make_unique<KeywordDensitySheet>(*app);
    sheet->show();
    EXPECT_EQ(sheet->localeFilter(), QStringLiteral("en-US"));
    EXPECT_TRUE(inTitle("photo"));
    EXPECT_FALSE(inTitle("video"));
    EXPECT_EQ(sheet->countText(), QStringLiteral("3 of 3"));
    testsupport::shoot(sheet.get(), QStringLiteral("keyword-density.png"));

    // "Photo Lens" becomes "Video Lens": the same length, yet the marks move.
    english->setTitle(QStringLiteral("Video Lens"));
    ASSERT_TRUE(waitUntil([this] { return inTitle("video"); }));
    EXPECT_FALSE(inTitle("photo"));

    // Missing only keeps the rows placed nowhere.
    sheet->setMissingOnly(true);
    EXPECT_EQ(sheet->countText(), QStringLiteral("1 of 3"));
    EXPECT_EQ(sheet->shownRows().first().term, QStringLiteral("photo"));
}

// Every heading of the table shows whole: each column is at least as wide as its heading needs.
TEST_F(KeywordDensitySheetTest, EveryColumnHeadingFitsItsColumn)
{
    addKeyword(ctx(), app, QStringLiteral("photo"));
    ctx().save();
    sheet = std::make_unique<KeywordDensitySheet>(*app);
    sheet->resize(1280, 800);
    sheet->show();
    auto* table = sheet->findChild<QTableView*>(QStringLiteral("densityTable"));
    ASSERT_TRUE(table);
    QHeaderView* header = table->horizontalHeader();
    for (int column = 1; column < header->count(); ++column) {
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << table->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    }
}

TEST_F(KeywordDensitySheetTest, AStorefrontWithoutTrackedKeywordsSaysSo)
{
    addKeyword(ctx(), app, QStringLiteral("photo"));
    ctx().save();
    sheet = std::make_unique<KeywordDensitySheet>(*app);
    sheet->show();
    EXPECT_FALSE(sheet->showsEmptyState());
    sheet->setLocaleFilter(QStringLiteral("de-DE"));
    EXPECT_TRUE(sheet->showsEmptyState());
    EXPECT_TRUE(sheet->rows().isEmpty());

    // A locale code the app has no localization of: the storefront's keywords, but no row.
    sheet->setLocaleFilter(QStringLiteral("en-GB"));
    addKeyword(ctx(), app, QStringLiteral("colour"), QStringLiteral("gb"));
    ctx().save();
    ASSERT_TRUE(waitUntil([this] { return !sheet->showsEmptyState(); }));
    EXPECT_EQ(sheet->countText(), QStringLiteral("0 of 0"));
}

} // namespace
