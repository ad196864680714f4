#include "model/records/AppSettings.h"
#include "revenue/views/RevenueSettingsView.h"
#include "support/FindChild.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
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

// A pasted URI with a path and a capital, and a Team ID where the vendor number goes: each field says under it
// why it is refused, and the stored values stay until a good one is typed, whatever else changes meanwhile.
TEST_F(RevenueSettingsViewTest, ANameTheStoreCannotHaveIsRefusedUnderItsFieldAndTheStoredOneKept)
{
    auto* settings = AppSettings::fetchOrCreate(ctx());
    settings->setAppleVendorNumber(QStringLiteral("85012345"));
    settings->setPlayEarningsBucket(QStringLiteral("pubsite_prod_rev_1"));
    ctx().save();
    open();
    auto* bucket = child<QLineEdit>(*view, "bucketField");
    auto* preview = child<SymbolTextLabel>(*view, "bucketPreviewLabel");
    QGuiApplication::clipboard()->setText(QStringLiteral("gs://Bad Bucket/../x?y#z"));
    bucket->setFocus();
    QTest::keySequence(bucket, QKeySequence::SelectAll);
    QTest::keySequence(bucket, QKeySequence::Paste);
    EXPECT_EQ(bucket->text(), QStringLiteral("gs://Bad Bucket/../x?y#z"));
    EXPECT_EQ(stored()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_FALSE(preview->isVisibleTo(view.get()));  // nothing is saved as anything
    auto* bucketProblem = child<SymbolTextLabel>(*view, "bucketProblemLabel");
    ASSERT_TRUE(bucketProblem);
    EXPECT_TRUE(bucketProblem->isVisibleTo(view.get()));
    EXPECT_EQ(bucketProblem->text(), QStringLiteral("A bucket name can't contain “B”: only lowercase letters, digits, "
                                                    "dashes (-), underscores (_) and dots."));
    EXPECT_EQ(bucketProblem->role(), ColorRole::Red);

    auto* vendor = child<QLineEdit>(*view, "vendorNumberField");
    vendor->setFocus();
    QTest::keySequence(vendor, QKeySequence::SelectAll);
    QTest::keyClicks(vendor, QStringLiteral("A1B2C3D4E5"));
    EXPECT_EQ(stored()->appleVendorNumber(), QStringLiteral("85012345"));
    auto* vendorProblem = child<SymbolTextLabel>(*view, "vendorNumberProblemLabel");
    ASSERT_TRUE(vendorProblem);
    EXPECT_TRUE(vendorProblem->isVisibleTo(view.get()));
    EXPECT_EQ(vendorProblem->text(), QStringLiteral("A vendor number has only digits, such as 85012345."));
    testsupport::shoot(view.get(), QStringLiteral("revenue-settings-refused.png"));

    auto* picker = child<QComboBox>(*view, "currencyPicker");
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(stored()->revenueDisplayCurrency(), QStringLiteral("EUR"));
    EXPECT_EQ(stored()->appleVendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(stored()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));

    bucket->setFocus();
    QTest::keySequence(bucket, QKeySequence::SelectAll);
    QTest::keyClicks(bucket, QStringLiteral("pubsite_prod_rev_2"));
    EXPECT_EQ(stored()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_2"));
    EXPECT_FALSE(bucketProblem->isVisibleTo(view.get()));
    EXPECT_TRUE(preview->isVisibleTo(view.get()));
    EXPECT_EQ(preview->text(), QStringLiteral("Saved as: pubsite_prod_rev_2"));
    EXPECT_TRUE(vendorProblem->isVisibleTo(view.get()));  // still as typed, still refused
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
