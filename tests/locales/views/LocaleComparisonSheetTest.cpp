#include "locales/views/LocaleComparisonSheet.h"

#include "locales/views/LocaleComparisonStep.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/WorkspaceRegistry.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ClampedLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::waitUntil;

class LocaleComparisonSheetTest : public testsupport::StoreTest {
protected:
    void TearDown() override
    {
        sheet.reset();
        StoreTest::TearDown();
    }
    AppRecord* makeApp(const QString& primary, const QStringList& codes)
    {
        auto* app = ctx().insert(std::make_unique<AppRecord>(
            QStringLiteral("100"), QStringLiteral("com.example.atlas"), QStringLiteral("Atlas"), primary, std::nullopt,
            std::nullopt, Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        for (const QString& code : codes) {
            auto* loc = ctx().insert(std::make_unique<Localization>(code, QString(), QString(), QString(), QString(),
                                                                    QString(), QString(), std::nullopt, std::nullopt,
                                                                    QDateTime::currentDateTimeUtc()));
            loc->setApp(app);
        }
        return app;
    }
    // Shown on its own, as an active window, so that its shortcut reaches it.
    void show(AppRecord* app)
    {
        sheet = std::make_unique<LocaleComparisonSheet>(*app);
        sheet->show();
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    }
    template <typename T>
    T* child(const char* name) const
    {
        return testsupport::child<T>(*sheet, name);
    }
    QComboBox* picker(const char* side) const { return child<QComboBox>(side); }
    QStringList entries(const char* side) const
    {
        QStringList codes;
        for (int i = 0; i < picker(side)->count(); ++i)
            codes << picker(side)->itemData(i).toString();
        return codes;
    }
    QWidget* row(const char* name) const { return child<QWidget>(name); }
    QString badge(const char* card) const { return row(card)->findChild<SymbolTextLabel*>("matchBadge")->text(); }
    QString value(const char* card, const char* side) const
    {
        return row(card)->findChild<ClampedLabel*>(QLatin1String(side))->fullText();
    }
    const budget::CounterLook& counter(const char* card, const char* side) const
    {
        return row(card)->findChild<CharacterCounter*>(QLatin1String(side))->look();
    }
    void pressSwap() { QTest::keyClick(sheet.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }

    std::unique_ptr<LocaleComparisonSheet> sheet;
};

TEST_F(LocaleComparisonSheetTest, AnAppWithoutLocalesAsksForTwoAndCannotSwap)
{
    show(makeApp(QStringLiteral("en-US"), {}));
    EXPECT_EQ(sheet->codes(), (localecomparison::Pair{}));
    EXPECT_EQ(picker("leftLocalePicker")->currentIndex(), -1);
    EXPECT_EQ(picker("rightLocalePicker")->currentIndex(), -1);
    EXPECT_FALSE(child<QPushButton>("swapButton")->isEnabled());
    EXPECT_TRUE(child<QWidget>("pickTwoLocalesState")->isVisible());
    pressSwap();
    EXPECT_EQ(sheet->codes(), (localecomparison::Pair{}));
}

TEST_F(LocaleComparisonSheetTest, AMissingPrimaryShowsNoLeftSelectionUntilOneIsPicked)
{
    show(makeApp(QStringLiteral("en-US"), {QStringLiteral("fr-FR"), QStringLiteral("de-DE")}));
    EXPECT_EQ(sheet->codes(), (localecomparison::Pair{QStringLiteral("en-US"), QStringLiteral("de-DE")}));
    EXPECT_EQ(picker("leftLocalePicker")->currentIndex(), -1);
    EXPECT_EQ(picker("rightLocalePicker")->currentData().toString(), QStringLiteral("de-DE"));
    EXPECT_TRUE(child<QWidget>("pickTwoLocalesState")->isVisible());
    EXPECT_TRUE(child<QPushButton>("swapButton")->isEnabled());

    QComboBox* left = picker("leftLocalePicker");
    left->setFocus();
    QTest::keyClick(left, Qt::Key_Down);  // a closed combo box picks the next entry, as a user's arrow key does
    EXPECT_EQ(sheet->codes().left, QStringLiteral("de-DE"));
    EXPECT_FALSE(child<QWidget>("pickTwoLocalesState")->isVisible());
    EXPECT_EQ(badge("titleCard"), QStringLiteral("Match"));
}

TEST_F(LocaleComparisonSheetTest, OneLocaleComparesWithItself)
{
    AppRecord* app = makeApp(QStringLiteral("en-US"), {QStringLiteral("en-US")});
    app->localizations().first()->setTitle(QStringLiteral("Atlas"));
    show(app);
    EXPECT_EQ(sheet->codes(), (localecomparison::Pair{QStringLiteral("en-US"), QStringLiteral("en-US")}));
    for (const char* card : {"titleCard", "subtitleCard", "keywordsCard", "promoCard", "descriptionCard",
                             "whatsNewCard"})
        EXPECT_EQ(badge(card), QStringLiteral("Match")) << card;
    EXPECT_EQ(row("privacyUrlRow")->findChild<SymbolLabel*>("matchIcon")->symbol(), QStringLiteral("checkmark"));
}

TEST_F(LocaleComparisonSheetTest, ShowsEachFieldSideBySideAndFollowsEdits)
{
    AppRecord* app = makeApp(QStringLiteral("en-US"),
                             {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")});
    Localization* german = app->localization(QStringLiteral("de-DE"));
    Localization* english = app->localization(QStringLiteral("en-US"));
    english->setTitle(QStringLiteral("Caf\u00E9"));
    german->setTitle(QStringLiteral("Cafe\u0301"));
    english->setSubtitle(QStringLiteral("Maps"));
    german->setSubtitle(QStringLiteral("Maps "));
    english->setKeywords(QStringLiteral("maps"));
    german->setKeywords(QStringLiteral("Maps"));
    english->setSupportUrl(QStringLiteral("https://example.com/help"));
    show(app);

    EXPECT_EQ(sheet->codes(), (localecomparison::Pair{QStringLiteral("en-US"), QStringLiteral("de-DE")}));
    const QStringList order{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")};
    EXPECT_EQ(entries("leftLocalePicker"), order);
    EXPECT_EQ(entries("rightLocalePicker"), order);
    EXPECT_EQ(picker("rightLocalePicker")->currentText(), QStringLiteral("🇩🇪  German (Germany)"));
    EXPECT_EQ(badge("titleCard"), QStringLiteral("Match"));
    EXPECT_EQ(badge("subtitleCard"), QStringLiteral("Differs"));
    EXPECT_EQ(badge("keywordsCard"), QStringLiteral("Differs"));
    EXPECT_EQ(badge("promoCard"), QStringLiteral("Match"));
    EXPECT_EQ(value("promoCard", "leftValue"), QStringLiteral("—"));
    EXPECT_EQ(counter("promoCard", "rightCounter").text, QStringLiteral("0/170"));
    EXPECT_EQ(row("supportUrlRow")->findChild<SymbolLabel*>("matchIcon")->symbol(),
              QStringLiteral("arrow.left.and.right"));
    EXPECT_EQ(row("supportUrlRow")->findChild<QLabel*>("rightValue")->text(), QStringLiteral("—"));
    testsupport::shoot(sheet.get(), QStringLiteral("locale-comparison.png"));

    // A flag is one character a person sees and four UTF-16 units the store counts.
    german->setTitle(QStringLiteral("🇩🇪"));
    ASSERT_TRUE(waitUntil([this] { return value("titleCard", "rightValue") == QStringLiteral("🇩🇪"); }));
    EXPECT_EQ(counter("titleCard", "rightCounter"), budget::counterLook(4, 30, 1));
    EXPECT_EQ(counter("titleCard", "rightCounter").text, QStringLiteral("4/30"));
    EXPECT_EQ(badge("titleCard"), QStringLiteral("Differs"));
}

TEST_F(LocaleComparisonSheetTest, TheShortcutSwapsAndSwapsBack)
{
    show(makeApp(QStringLiteral("en-US"), {QStringLiteral("en-US"), QStringLiteral("de-DE")}));
    const localecomparison::Pair seeded{QStringLiteral("en-US"), QStringLiteral("de-DE")};
    ASSERT_EQ(sheet->codes(), seeded);
    auto* swap = child<QPushButton>("swapButton");
    EXPECT_EQ(child<QLabel>("swapKeyCapLabel")->text(), QStringLiteral("Ctrl+Shift+S"));
    EXPECT_EQ(swap->toolTip(), QStringLiteral("Swap left and right locales (Ctrl+Shift+S)"));
    EXPECT_EQ(swap->accessibleName(), QStringLiteral("Swap left and right locales. Keyboard shortcut Ctrl+Shift+S."));

    pressSwap();
    EXPECT_EQ(sheet->codes(), (localecomparison::Pair{QStringLiteral("de-DE"), QStringLiteral("en-US")}));
    EXPECT_EQ(picker("leftLocalePicker")->currentData().toString(), QStringLiteral("de-DE"));
    pressSwap();
    EXPECT_EQ(sheet->codes(), seeded);
    ASSERT_TRUE(testsupport::click(swap));
    EXPECT_EQ(sheet->codes(), localecomparison::swapped(seeded));
}

TEST_F(LocaleComparisonSheetTest, DoneAnswersReturnAndCloses)
{
    show(makeApp(QStringLiteral("en-US"), {QStringLiteral("en-US")}));
    EXPECT_TRUE(child<QPushButton>("doneButton")->isDefault());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

} // namespace

namespace {

TEST(LocaleComparisonStepTest, TheFrameOffersTheComparisonOnceItIsAdded)
{
    WorkspaceRegistry registry;
    EXPECT_FALSE(registry.offers(AppIntent::Kind::openCompareLocales));
    localecomparisonstep::add(registry);
    EXPECT_TRUE(registry.offers(AppIntent::Kind::openCompareLocales));
    EXPECT_TRUE(registry.sheets().contains(FrameSheet::compare));
}

} // namespace
