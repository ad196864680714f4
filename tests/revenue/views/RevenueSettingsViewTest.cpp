#include "model/records/AppSettings.h"
#include "revenue/views/RevenueSettingsView.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::child;

class RevenueSettingsViewTest : public testsupport::StoreTest {
protected:
    RevenueSettingsView& open()
    {
        view = std::make_unique<RevenueSettingsView>(ctx());
        view->resize(640, 620);
        view->show();
        return *view;
    }
    const AppSettings* stored() { return ctx().fetchFirst<AppSettings>(); }
    QStringList pickerCodes() const
    {
        auto* picker = child<QComboBox>(*view, "currencyPicker");
        QStringList codes;
        for (int i = 0; i < picker->count(); ++i)
            codes.append(picker->itemData(i).toString());
        return codes;
    }

    std::unique_ptr<RevenueSettingsView> view;
};

TEST_F(RevenueSettingsViewTest, TypingSavesEachKeystrokeAndReturnShowsTheBucketAsSaved)
{
    open();
    auto* vendor = child<QLineEdit>(*view, "vendorNumberField");
    QTest::keyClicks(vendor, QStringLiteral(" 85012345"));
    EXPECT_EQ(stored()->appleVendorNumber(), QStringLiteral(" 85012345"));

    auto* bucket = child<QLineEdit>(*view, "bucketField");
    auto* preview = child<SymbolTextLabel>(*view, "bucketPreviewLabel");
    EXPECT_FALSE(preview->isVisibleTo(view.get()));
    QTest::keyClicks(bucket, QStringLiteral("gs://pubsite_prod_rev_1/"));
    EXPECT_EQ(stored()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_TRUE(preview->isVisibleTo(view.get()));
    EXPECT_EQ(preview->text(), QStringLiteral("Saved as: pubsite_prod_rev_1 (gs:// prefix and trailing slash stripped)"));
    testsupport::shoot(view.get(), QStringLiteral("revenue-settings-tab.png"));
    QTest::keyClick(bucket, Qt::Key_Return);
    EXPECT_EQ(bucket->text(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(preview->text(), QStringLiteral("Saved as: pubsite_prod_rev_1"));
    EXPECT_EQ(stored()->appleVendorNumber(), QStringLiteral(" 85012345"));
}

TEST_F(RevenueSettingsViewTest, AStoredCurrencyOutsideTheListStaysSelectedUntilAnotherIsChosen)
{
    AppSettings::fetchOrCreate(ctx())->setRevenueDisplayCurrency(QStringLiteral("CLP"));
    ctx().save();
    open();
    auto* picker = child<QComboBox>(*view, "currencyPicker");
    EXPECT_EQ(picker->currentText(), QStringLiteral("CLP — current"));
    EXPECT_EQ(pickerCodes().first(), QStringLiteral("CLP"));

    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(stored()->revenueDisplayCurrency(), QStringLiteral("USD"));
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(stored()->revenueDisplayCurrency(), QStringLiteral("EUR"));
    EXPECT_FALSE(pickerCodes().contains(QStringLiteral("CLP")));
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("EUR"));

    // The caption says what the setting does: which proceeds are added up, and that units are not its business.
    QStringList captions;
    for (const QLabel* label : view->findChildren<QLabel*>())
        captions.append(label->text());
    const QStringList said = captions.filter(QStringLiteral("Per-row currency"));
    ASSERT_EQ(said.size(), 1) << captions.join(u'|').toStdString();
    EXPECT_FALSE(said.first().contains(QStringLiteral("only changes how")));
    EXPECT_TRUE(said.first().contains(QStringLiteral("adds up proceeds in this currency only")));
    EXPECT_TRUE(said.first().contains(QStringLiteral("units count every currency")));
}

} // namespace
