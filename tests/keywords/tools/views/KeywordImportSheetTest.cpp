#include "keywords/tools/views/KeywordImportSheet.h"

#include "keywords/engine/EngineFixture.h"
#include "keywords/views/KeywordCountryPicker.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppIntent.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

using namespace enginetest;

class KeywordImportSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
    }
    void open()
    {
        sheet = std::make_unique<KeywordImportSheet>(*app, ctx(), nav);
        sheet->show();
    }
    QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString label(const char* name) const { return sheet->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QStringList pickerTexts(const char* name) const
    {
        auto* picker = sheet->findChild<QComboBox*>(QString::fromLatin1(name));
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i)
            texts << picker->itemText(i);
        return texts;
    }
    QStringList keywordsIn(const QString& country) const
    {
        QStringList terms;
        for (const Keyword* k : app->keywords()) {
            if (k->country() == country)
                terms << k->term();
        }
        terms.sort();
        return terms;
    }

    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<KeywordImportSheet> sheet;
};

TEST_F(KeywordImportSheetTest, AllSourcesImportEachInItsStorefrontOncePerTermAndCountry)
{
    addLocale(ctx(), app, QStringLiteral("fr-CA"), {}, {}, QStringLiteral("photo, érable"));
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("Photo, photo, camera"));
    addLocale(ctx(), app, QStringLiteral("en-CA"), {}, {}, QStringLiteral("photo"));
    addKeyword(ctx(), app, QStringLiteral("CAMERA"), QStringLiteral("us"));
    ctx().save();
    open();
    EXPECT_EQ(sheet->selectedLocale(), QStringLiteral("__all__"));
    const QStringList sources = pickerTexts("sourcePicker");
    EXPECT_EQ(sources.first(), QStringLiteral("All localizations (3)"));
    EXPECT_TRUE(sources.at(2).endsWith(QStringLiteral("en-US (primary)")));
    EXPECT_TRUE(sources.at(3).endsWith(QStringLiteral("en-CA ")));
    EXPECT_FALSE(sheet->findChild<KeywordCountryPicker*>()->isVisibleTo(sheet.get()));
    // Photo and photo of en-US share one key; camera is tracked in us and not counted.
    EXPECT_EQ(label("importFoundLine"), QStringLiteral("6 terms found · 5 selected"));
    EXPECT_EQ(button("importButton")->text(), QStringLiteral("Import 5 keywords"));
    auto* model = qobject_cast<QStandardItemModel*>(sheet->findChild<QTreeView*>()->model());
    ASSERT_EQ(model->rowCount(), 3);  // one section per locale
    EXPECT_TRUE(model->item(0)->text().contains(QStringLiteral("en-US   → US   3")));
    EXPECT_FALSE(model->item(0)->child(2)->isEnabled());  // camera
    testsupport::shoot(sheet.get(), QStringLiteral("keyword-import-all.png"));

    ASSERT_TRUE(testsupport::click(button("importButton")));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(keywordsIn(QStringLiteral("us")), (QStringList{"CAMERA", "Photo"}));
    EXPECT_EQ(keywordsIn(QStringLiteral("ca")), (QStringList{"photo", "érable"}));  // en-CA and fr-CA give one photo
}

TEST_F(KeywordImportSheetTest, OneSourceTracksInThePickedCountry)
{
    addLocale(ctx(), app, QStringLiteral("en-US"));
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, QStringLiteral("foto, kamera"));
    addKeyword(ctx(), app, QStringLiteral("Foto"), QStringLiteral("de"));
    ctx().save();
    open();
    EXPECT_EQ(sheet->selectedLocale(), QStringLiteral("de-DE"));
    EXPECT_EQ(pickerTexts("sourcePicker").size(), 1);
    EXPECT_EQ(sheet->country(), QStringLiteral("de"));
    EXPECT_EQ(sheet->importableCount(), 1);
    // In another storefront foto is not tracked yet.
    sheet->setCountry(QStringLiteral("at"));
    EXPECT_EQ(pickerTexts("importCountryPicker").first(), QStringLiteral("at — current"));
    EXPECT_EQ(sheet->importableCount(), 2);
    sheet->selectNone();
    EXPECT_FALSE(button("importButton")->isEnabled());
    EXPECT_FALSE(button("selectNoneButton")->isEnabled());
    sheet->setKeySelected(QStringLiteral("de-DE|kamera"), true);
    EXPECT_EQ(button("importButton")->text(), QStringLiteral("Import 1 keyword"));
    sheet->importSelected();
    EXPECT_EQ(keywordsIn(QStringLiteral("at")), QStringList{"kamera"});
}

// A field of 1,000,007 terms, the first a million characters long: the sheet offers the first 10,000 of the
// others, says what it left out, and imports no term longer than the field's own budget.
TEST_F(KeywordImportSheetTest, AHugeFieldOffersItsFirstTenThousandTermsAndSaysHowManyAreLeftOut)
{
    QString field = QString(1000000, u'w');
    for (int i = 0; i < 1000006; ++i)
        field += QStringLiteral(",t") + QString::number(i);
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, field);
    ctx().save();
    open();
    EXPECT_EQ(label("importFoundLine"), QStringLiteral("10000 terms found · 10000 selected"));
    EXPECT_EQ(label("importLeftOutLabel"), QStringLiteral("Only the first 10000 are offered: 990006 terms left out. "
                                                          "1 term longer than 100 characters left out."));
    auto* model = qobject_cast<QStandardItemModel*>(sheet->findChild<QTreeView*>()->model());
    EXPECT_EQ(model->rowCount(), 10000);
    EXPECT_EQ(model->item(0)->text(), QStringLiteral("t0"));

    sheet->importSelected();
    const QList<Keyword*> imported = app->keywords();
    EXPECT_EQ(imported.size(), 10000);
    EXPECT_TRUE(std::all_of(imported.cbegin(), imported.cend(), [](const Keyword* k) { return k->term().size() <= 100; }));
}

TEST_F(KeywordImportSheetTest, ASourceWithinTheBoundsLeavesNothingOutAndSaysNothing)
{
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, QStringLiteral("foto, ") + QString(100, u'k'));
    ctx().save();
    open();
    EXPECT_EQ(label("importFoundLine"), QStringLiteral("2 terms found · 2 selected"));
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("importLeftOutLabel"))->isVisibleTo(sheet.get()));
}

TEST_F(KeywordImportSheetTest, WithoutAFieldToImportTheSheetExplains)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral(" \t"));
    ctx().save();
    open();
    auto* sync = button("syncNowButton");
    ASSERT_TRUE(sync->isVisible());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("importFooterCount"))->text(), QStringLiteral("0 of 0 selected"));
    ASSERT_TRUE(testsupport::click(sync));
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_TRUE(nav.pendingIntent());
    EXPECT_EQ(nav.pendingIntent()->kind(), AppIntent::Kind::syncFromASC);

    AppRecord* play = addApp(ctx(), QStringLiteral("Garden"), std::nullopt, Storefront::playStore);
    sheet = std::make_unique<KeywordImportSheet>(*play, ctx(), nav);
    sheet->show();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Import keywords from Google Play"));
    ASSERT_TRUE(button("gotItButton")->isVisible());
    ASSERT_TRUE(testsupport::click(button("gotItButton")));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(play->keywords().isEmpty());

    // Return is "Got it" there: it closes the sheet, the import button being of no use for Google Play.
    sheet = std::make_unique<KeywordImportSheet>(*play, ctx(), nav);
    sheet->show();
    EXPECT_TRUE(button("gotItButton")->isDefault());
    EXPECT_FALSE(button("importButton")->isDefault());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

} // namespace
