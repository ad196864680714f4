#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueSyncCursor.h"
#include "revenue/RevenueSyncService.h"
#include "revenue/providers/RevenueDays.h"
#include "revenue/views/RevenueSettingsView.h"
#include "support/BlankTexts.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FindChild.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fake::FakeAppStoreConnect;
using testsupport::child;

// When the pulls of these tests run.
const QDateTime kPullTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);

class RevenueSettingsViewTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        asc.installAsOrigin();
        testsupport::storeAscCredentials();
    }
    void TearDown() override
    {
        view.reset();  // a field it finishes on the way out is stored while the store is still open
        StoreTest::TearDown();
    }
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

    // The vendor number the next Revenue pull of an App Store app asks App Store Connect's sales reports for;
    // empty when it asks for none.
    QString nextPullsVendorNumber()
    {
        if (!app) {
            app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("1234567890"), QStringLiteral("com.example.app"),
                                                           QStringLiteral("Example"), QStringLiteral("en-US"),
                                                           std::nullopt, std::nullopt, Storefront::appStore,
                                                           std::nullopt, kPullTime));
            app->setSku(QStringLiteral("com.example.app"));  // in-app rows are matched by it
            ctx().insert(std::make_unique<RevenueSyncCursor>(app->ascId(), RevenueSource::appStore));
        }
        // One day to pull, the last before the newest report day.
        ctx().fetchFirst<RevenueSyncCursor>()->setLastSyncedThrough(revenue::dayInstant(QDate(2024, 3, 17)));
        ctx().save();
        asc.clearRequests();
        const auto service = std::make_shared<RevenueSyncService>(
            ctx(), &network, RevenueSyncService::Clock{[] { return kPullTime; }, [] { return QTimeZone::utc(); }, {}});
        testsupport::run(service->sync(app));
        const QList<fake::RecordedRequest> asked = asc.salesReportRequests();
        return asked.isEmpty() ? QString() : asked.first().queryValue(QStringLiteral("filter[vendorNumber]"));
    }

    FakeAppStoreConnect asc;
    QNetworkAccessManager network;
    AppRecord* app = nullptr;
    std::unique_ptr<RevenueSettingsView> view;
};

// Nothing is stored while a field is typed in; Return stores it, trimmed or normalized, and shows it as stored.
TEST_F(RevenueSettingsViewTest, ReturnStoresTheFieldTrimmedAndShowsTheBucketAsSaved)
{
    open();
    auto* vendor = child<QLineEdit>(*view, "vendorNumberField");
    QTest::keyClicks(vendor, QStringLiteral(" 85012345"));
    EXPECT_EQ(stored()->appleVendorNumber(), std::nullopt);
    QTest::keyClick(vendor, Qt::Key_Return);
    EXPECT_EQ(stored()->appleVendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(vendor->text(), QStringLiteral("85012345"));

    auto* bucket = child<QLineEdit>(*view, "bucketField");
    auto* preview = child<SymbolTextLabel>(*view, "bucketPreviewLabel");
    EXPECT_FALSE(preview->isVisibleTo(view.get()));
    QTest::keyClicks(bucket, QStringLiteral("gs://pubsite_prod_rev_1/"));
    EXPECT_EQ(stored()->playEarningsBucket(), std::nullopt);
    EXPECT_TRUE(preview->isVisibleTo(view.get()));
    EXPECT_EQ(preview->text(), QStringLiteral("Saved as: pubsite_prod_rev_1 (gs:// prefix and trailing slash stripped)"));
    testsupport::shoot(view.get(), QStringLiteral("revenue-settings-tab.png"));
    QTest::keyClick(bucket, Qt::Key_Return);
    EXPECT_EQ(stored()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(bucket->text(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(preview->text(), QStringLiteral("Saved as: pubsite_prod_rev_1"));
    EXPECT_EQ(stored()->appleVendorNumber(), QStringLiteral("85012345"));
}

// Typed key by key over stored good values, every text on the way ("1", "12", "goo", "gs://Bad") was stored, so
// "12ab" left "12" behind for the next sales request. A field is stored when it is finished, in each of the ways a
// field can be finished, and only when the store can have it: a refused text stays in its field with its reason,
// and the stored value stays what it was, up to the next Revenue pull's request.
TEST_F(RevenueSettingsViewTest, AFieldIsStoredWhenFinishedAndOnlyWhenValid)
{
    const QString vendorWas = FakeAppStoreConnect::vendorNumber();
    const QString bucketWas = QStringLiteral("pubsite_prod_rev_1");
    enum class Finish { returnKey, tabAway, windowClosed };
    const struct {
        const char* field;
        QString typed;
        QString storedAfter;  // and then shown in the field
        QString problem;      // shown under the field; empty when stored
    } cases[] = {
        {"vendorNumberField", QStringLiteral("12ab"), vendorWas,
         QStringLiteral("A vendor number has only digits, such as 85012345.")},
        {"vendorNumberField", QStringLiteral(" 85099999 "), QStringLiteral("85099999"), {}},
        {"vendorNumberField", QStringLiteral(" "), {}, {}},  // clears it
        {"bucketField", QStringLiteral("gs://Bad Bucket/../x?y#z"), bucketWas,
         QStringLiteral("A bucket name can't contain “B”: only lowercase letters, digits, dashes (-), underscores (_) "
                        "and dots.")},
        {"bucketField", QStringLiteral("googfoo"), bucketWas, QStringLiteral("A bucket name can't begin with “goog”.")},
        {"bucketField", QStringLiteral("a..b"), bucketWas, QStringLiteral("A bucket name can't have two dots in a row.")},
        {"bucketField", QStringLiteral("gs://pubsite_prod_rev_2/"), QStringLiteral("pubsite_prod_rev_2"), {}},
    };
    for (const Finish finish : {Finish::returnKey, Finish::tabAway, Finish::windowClosed}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.field << " '" << c.typed.toStdString() << "' finished by "
                                            << int(finish));
            auto* settings = AppSettings::fetchOrCreate(ctx());
            settings->setAppleVendorNumber(vendorWas);
            settings->setPlayEarningsBucket(bucketWas);
            ctx().save();
            open();
            QApplication::setActiveWindow(view.get());
            auto* field = child<QLineEdit>(*view, c.field);
            const bool vendor = QLatin1String(c.field) == QLatin1String("vendorNumberField");
            const auto storedValue = [&] {
                const AppSettings* now = stored();
                return (vendor ? now->appleVendorNumber() : now->playEarningsBucket()).value_or(QString());
            };
            field->setFocus(Qt::TabFocusReason);
            QTest::keySequence(field, QKeySequence::SelectAll);
            for (const QChar key : c.typed) {
                QTest::keyClicks(field, QString(key));
                EXPECT_EQ(storedValue(), vendor ? vendorWas : bucketWas) << "after " << field->text().toStdString();
            }
            switch (finish) {
            case Finish::returnKey: QTest::keyClick(field, Qt::Key_Return); break;
            case Finish::tabAway: QTest::keyClick(field, Qt::Key_Tab); break;
            case Finish::windowClosed: view->close(); break;
            }
            EXPECT_EQ(storedValue(), c.storedAfter);
            if (finish != Finish::windowClosed) {
                EXPECT_EQ(field->text(), c.problem.isEmpty() ? c.storedAfter : c.typed);
                auto* problem = child<ErrorLine>(*view, vendor ? "vendorNumberProblemLabel" : "bucketProblemLabel");
                EXPECT_EQ(problem->isVisibleTo(view.get()), !c.problem.isEmpty());
                if (!c.problem.isEmpty()) {
                    EXPECT_EQ(problem->text(), c.problem);
                }
            }
            // The other field was left as it was stored.
            EXPECT_EQ(stored()->appleVendorNumber().value_or(QString()), vendor ? c.storedAfter : vendorWas);
            EXPECT_EQ(stored()->playEarningsBucket().value_or(QString()), vendor ? bucketWas : c.storedAfter);
            if (vendor) {
                EXPECT_EQ(nextPullsVendorNumber(), c.storedAfter);
            }
            view.reset();
        }
    }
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
    auto* bucketProblem = child<ErrorLine>(*view, "bucketProblemLabel");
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
    auto* vendorProblem = child<ErrorLine>(*view, "vendorNumberProblemLabel");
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
    QTest::keyClick(bucket, Qt::Key_Return);
    EXPECT_EQ(stored()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_2"));
    EXPECT_FALSE(bucketProblem->isVisibleTo(view.get()));
    EXPECT_TRUE(preview->isVisibleTo(view.get()));
    EXPECT_EQ(preview->text(), QStringLiteral("Saved as: pubsite_prod_rev_2"));
    EXPECT_TRUE(vendorProblem->isVisibleTo(view.get()));  // still as typed, still refused
}

// A bucket of a zero-width space was refused as 'can't contain ""', naming a character nobody can see. A bucket or
// vendor number in which nothing reads is an empty one, which clears it; a character that draws nothing inside a
// name is named by its code point.
TEST_F(RevenueSettingsViewTest, ANameInWhichNothingReadsIsNoneAndAnInvisibleCharacterIsNamed)
{
    open();
    auto* bucket = child<QLineEdit>(*view, "bucketField");
    auto* vendor = child<QLineEdit>(*view, "vendorNumberField");
    auto* preview = child<SymbolTextLabel>(*view, "bucketPreviewLabel");
    auto* bucketProblem = child<ErrorLine>(*view, "bucketProblemLabel");
    auto* vendorProblem = child<ErrorLine>(*view, "vendorNumberProblemLabel");
    const auto paste = [](QLineEdit* field, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keySequence(field, QKeySequence::SelectAll);
        QTest::keySequence(field, QKeySequence::Paste);
    };
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        auto* settings = AppSettings::fetchOrCreate(ctx());
        settings->setAppleVendorNumber(QStringLiteral("85012345"));
        settings->setPlayEarningsBucket(QStringLiteral("pubsite_prod_rev_1"));
        ctx().save();
        view->hide();
        view->show();

        paste(bucket, blank.text);
        EXPECT_FALSE(bucketProblem->isVisibleTo(view.get())) << bucketProblem->text().toStdString();
        EXPECT_FALSE(preview->isVisibleTo(view.get()));
        QTest::keyClick(bucket, Qt::Key_Return);
        EXPECT_EQ(stored()->playEarningsBucket(), std::nullopt);
        EXPECT_TRUE(bucket->text().isEmpty());

        paste(vendor, blank.text);
        EXPECT_FALSE(vendorProblem->isVisibleTo(view.get())) << vendorProblem->text().toStdString();
        QTest::keyClick(vendor, Qt::Key_Return);
        EXPECT_EQ(stored()->appleVendorNumber(), std::nullopt);
    }

    const QString allowed = QStringLiteral("only lowercase letters, digits, dashes (-), underscores (_) and dots.");
    const struct {
        QString typed;
        QString named;
    } inside[] = {{QStringLiteral(u"my\u200Bearnings"), QStringLiteral(u"⟨U+200B⟩")},
                  {QStringLiteral(u"my\u3164earnings"), QStringLiteral(u"⟨U+3164⟩")},
                  {QStringLiteral(u"my\u00ADearnings"), QStringLiteral(u"⟨U+00AD⟩")},
                  {QStringLiteral(u"my\u034Fearnings"), QStringLiteral(u"⟨U+034F⟩")}};
    for (const auto& c : inside) {
        paste(bucket, c.typed);
        EXPECT_TRUE(bucketProblem->isVisibleTo(view.get()));
        EXPECT_EQ(bucketProblem->text(), QStringLiteral("A bucket name can't contain “%1”: ").arg(c.named) + allowed);
        QTest::keyClick(bucket, Qt::Key_Return);
        EXPECT_EQ(stored()->playEarningsBucket(), std::nullopt);
    }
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
