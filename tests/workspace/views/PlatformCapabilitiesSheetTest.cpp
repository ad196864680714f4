#include "ui/content/SheetPresenter.h"
#include "ui/widgets/ShapeBox.h"
#include "workspace/views/PlatformCapabilitiesSheet.h"
#include "support/Click.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PlatformCapabilitiesSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1000, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    PlatformCapabilitiesSheet& open(std::optional<Storefront> current)
    {
        sheet = new PlatformCapabilitiesSheet(current, &window);
        sheets->present(sheet);
        EXPECT_TRUE(sheet->isVisible());
        return *sheet;
    }
    QList<ShapeBox*> rows(QWidget* within = nullptr) const
    {
        return (within ? within : sheet.data())->findChildren<ShapeBox*>("capabilityRow");
    }
    static QStringList ids(const QList<ShapeBox*>& rows)
    {
        QStringList out;
        for (const ShapeBox* row : rows)
            out.append(row->property("capabilityId").toString());
        return out;
    }
    QStringList flagged() const
    {
        QStringList out;
        for (ShapeBox* row : rows()) {
            const bool symbol = row->findChild<QWidget*>("unavailableSymbol") != nullptr;
            const bool orange = row->fill().role == ColorRole::Orange && row->fill().opacity > 0;
            EXPECT_EQ(symbol, orange) << row->property("capabilityId").toString().toStdString();
            if (symbol)
                out.append(row->property("capabilityId").toString());
        }
        return out;
    }
    QWidget* section(const char* raw) const
    {
        for (QWidget* s : sheet->findChildren<QWidget*>("categorySection")) {
            if (s->property("category").toString() == QLatin1String(raw))
                return s;
        }
        return nullptr;
    }
    QString text(const char* name, QWidget* within = nullptr) const
    {
        const auto* label = (within ? within : sheet.data())->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(none)");
    }
    ShapeBox* chip(const char* name) const { return sheet->findChild<ShapeBox*>(name); }
    int currentCells(const char* name) const
    {
        int count = 0;
        for (const ShapeBox* cell : sheet->findChildren<ShapeBox*>(name))
            count += cell->property("currentColumn").toBool() ? 1 : 0;
        return count;
    }

    QWidget window;
    SheetPresenter* sheets = new SheetPresenter(&window);
    QPointer<PlatformCapabilitiesSheet> sheet;
};

TEST_F(PlatformCapabilitiesSheetTest, WithoutAStoreNothingIsMarkedOrFlagged)
{
    open(std::nullopt);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_GE(sheet->width(), PlatformCapabilitiesSheet::kMinimumSize.width());
    EXPECT_EQ(text("descriptionLabel"),
              "Side-by-side support for every feature Quorvix exposes. Most gaps come from the stores themselves "
              "(Play has no keyword field; App Store has no Short description) rather than Quorvix.");
    EXPECT_EQ(sheet->findChild<QWidget*>("youAreHereMarker"), nullptr);
    for (const char* name : {"appStoreChip", "playStoreChip"}) {
        EXPECT_DOUBLE_EQ(chip(name)->fill().opacity, 0.08) << name;
        EXPECT_DOUBLE_EQ(chip(name)->stroke().opacity, 0.25) << name;
        EXPECT_DOUBLE_EQ(chip(name)->strokeWidth(), 1) << name;
    }
    EXPECT_EQ(sheet->findChild<QWidget*>("currentStoreDot"), nullptr);
    EXPECT_EQ(currentCells("appStoreCell") + currentCells("playStoreCell"), 0);
    EXPECT_EQ(rows().size(), 26);
    EXPECT_TRUE(flagged().isEmpty());
    EXPECT_EQ(text("differingLabel"), "16 features differ between stores");
}

TEST_F(PlatformCapabilitiesSheetTest, ForAGooglePlayAppItsColumnIsMarkedAndItsMissingRowsFlagged)
{
    open(Storefront::playStore);
    EXPECT_TRUE(text("descriptionLabel").startsWith("You're editing a Google Play app."));
    EXPECT_EQ(text("youAreHereLabel", chip("playStoreChip")), "you're here");
    EXPECT_EQ(chip("appStoreChip")->findChild<QWidget*>("youAreHereMarker"), nullptr);
    EXPECT_DOUBLE_EQ(chip("playStoreChip")->fill().opacity, 0.14);
    EXPECT_DOUBLE_EQ(chip("playStoreChip")->stroke().opacity, 0.5);
    EXPECT_DOUBLE_EQ(chip("playStoreChip")->strokeWidth(), 1.5);
    EXPECT_DOUBLE_EQ(chip("appStoreChip")->fill().opacity, 0.08);

    const QList<QWidget*> headers = sheet->findChildren<QWidget*>("playStoreHeader");
    ASSERT_EQ(headers.size(), 6);  // one table per category
    EXPECT_EQ(headers.first()->accessibleName(), "Google Play — your current store");
    EXPECT_NE(headers.first()->findChild<QWidget*>("currentStoreDot"), nullptr);
    EXPECT_EQ(sheet->findChildren<QWidget*>("appStoreHeader").first()->accessibleName(), "App Store");
    EXPECT_EQ(currentCells("playStoreCell"), 26);
    EXPECT_EQ(currentCells("appStoreCell"), 0);

    const QStringList shown = flagged();
    EXPECT_EQ(shown.size(), 12);
    EXPECT_FALSE(shown.contains("rel-pre-push"));  // partial support is not flagged
    EXPECT_FALSE(shown.contains("ai-per-field"));
    const ShapeBox* subtitle = rows().at(ids(rows()).indexOf("field-subtitle"));
    EXPECT_EQ(subtitle->findChild<QWidget*>("unavailableSymbol")->toolTip(), "Not available in your active storefront.");
    EXPECT_TRUE(subtitle->accessibleName().startsWith("Subtitle — not available in your active storefront. "));
}

TEST_F(PlatformCapabilitiesSheetTest, ForAnAppStoreAppOnlyTheTwoPlayFieldsAreFlagged)
{
    open(Storefront::appStore);
    EXPECT_EQ(flagged(), (QStringList{"field-short-description", "field-video"}));
    EXPECT_EQ(currentCells("appStoreCell"), 26);
    EXPECT_EQ(text("youAreHereLabel", chip("appStoreChip")), "you're here");
}

TEST_F(PlatformCapabilitiesSheetTest, ShowOnlyDifferencesHidesTheIdenticalRows)
{
    open(Storefront::playStore);
    EXPECT_TRUE(sheet->findChild<QLabel*>("hidingLabel")->isHidden());
    auto* onlyDifferences = sheet->findChild<QCheckBox*>("onlyDifferencesSwitch");
    EXPECT_EQ(onlyDifferences->toolTip(), "Hide rows where App Store and Google Play behave the same.");
    ASSERT_TRUE(testsupport::click(onlyDifferences));
    ASSERT_TRUE(sheet->onlyDifferences());

    EXPECT_TRUE(sheet->findChild<QLabel*>("hidingLabel")->isVisible());
    EXPECT_EQ(text("hidingLabel"), "Hiding 10 identical rows — both stores behave the same");
    EXPECT_EQ(rows().size(), 16);
    EXPECT_EQ(rows(section("Listing fields")).size(), 7);
    EXPECT_EQ(ids(rows(section("AI generation"))), QStringList{"ai-per-field"});
    QWidget* revenue = section("Revenue & installs");
    ASSERT_NE(revenue, nullptr);
    EXPECT_TRUE(rows(revenue).isEmpty());
    EXPECT_EQ(text("collapsedNoteLabel", revenue), "All 1 feature in this category behave identically across stores.");
    EXPECT_EQ(text("differingLabel"), "16 features differ between stores");

    ASSERT_TRUE(testsupport::click(onlyDifferences));
    EXPECT_EQ(rows().size(), 26);
    EXPECT_TRUE(sheet->findChild<QLabel*>("hidingLabel")->isHidden());
    EXPECT_EQ(sheet->findChild<QWidget*>("collapsedNote"), nullptr);
}

TEST_F(PlatformCapabilitiesSheetTest, EveryTableEndsWithARowAndHasADividerBetweenRows)
{
    open(std::nullopt);
    for (bool only : {false, true}) {
        sheet->findChild<QCheckBox*>("onlyDifferencesSwitch")->setChecked(only);
        for (QWidget* table : sheet->findChildren<QWidget*>("capabilityTable")) {
            QLayout* layout = table->layout();
            const qsizetype rowCount = rows(table).size();
            EXPECT_EQ(table->findChildren<QWidget*>("divider").size(), rowCount);  // under the header, between rows
            EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget()->objectName(), "capabilityRow");
        }
    }
}

TEST_F(PlatformCapabilitiesSheetTest, CloseReturnAndEscapeCloseTheSheet)
{
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape), 0}) {
        open(std::nullopt);
        QSignalSpy finished(sheet.data(), &QDialog::finished);
        auto* close = sheet->findChild<QPushButton*>("closeButton");
        EXPECT_EQ(close->accessibleName(), "Close iOS vs Android matrix");
        EXPECT_TRUE(close->isDefault());
        if (key)
            QTest::keyClick(sheet, Qt::Key(key));
        else
            ASSERT_TRUE(testsupport::click(close));
        EXPECT_EQ(finished.count(), 1) << key;
        EXPECT_FALSE(sheet->isVisible());
    }
}

} // namespace
