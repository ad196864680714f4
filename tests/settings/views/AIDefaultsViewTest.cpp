#include "settings/views/AIDefaultsView.h"

#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerListModel.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "clients/secrets/KeychainStore.h"
#include "keywords/views/KeywordCountryPicker.h"
#include "nav/Notifications.h"
#include "settings/views/SettingsViewFixture.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class AIDefaultsViewTest : public settingstest::SettingsViewTest<AIDefaultsView> {
protected:
    AIDefaultsView& open() { return show(models); }
    QStringList countryTexts(int count) const
    {
        QStringList texts;
        auto* picker = child<KeywordCountryPicker>("countryPicker");
        for (int i = 0; i < count && i < picker->count(); ++i)
            texts.append(picker->itemText(i));
        return texts;
    }
};

TEST_F(AIDefaultsViewTest, TheFirstOpeningCreatesTheRecordAndShowsItsDefaults)
{
    open();
    EXPECT_EQ(storedRows(QStringLiteral("AppSettings")), 1);
    EXPECT_EQ(child<ModelPicker>("modelPickerButton")->selection(), QStringLiteral("anthropic/claude-sonnet-4.5"));
    auto* country = child<KeywordCountryPicker>("countryPicker");
    EXPECT_EQ(country->currentText(), QStringLiteral("🇺🇸 United States"));
    EXPECT_EQ(country->count(), 36);
}

TEST_F(AIDefaultsViewTest, AStoredCountryOutsideTheListStaysUntilTheUserPicksAnother)
{
    const struct {
        const char* stored;
        QStringList firstItems;
        int selected;
        Qt::Key key;
        const char* chosen;
    } cases[] = {
        {"US", {"US — current", "🇺🇸 United States"}, 0, Qt::Key_Down, "us"},
        {"xx", {"xx — current", "🇺🇸 United States"}, 0, Qt::Key_End, "ua"},
        {"", {"🇺🇸 United States", "🇬🇧 United Kingdom"}, -1, Qt::Key_Home, "us"},
        // two Hangul fillers name no storefront: no invisible "— current" item leads the list
        {"\u3164\u3164", {"🇺🇸 United States", "🇬🇧 United Kingdom"}, -1, Qt::Key_Home, "us"},
    };
    for (const auto& c : cases) {
        AppSettings* stored = storeSettings(QStringLiteral("openai/gpt-5"), QString::fromUtf8(c.stored));
        open();
        auto* picker = child<KeywordCountryPicker>("countryPicker");
        EXPECT_EQ(countryTexts(2), c.firstItems) << c.stored;
        EXPECT_EQ(picker->currentIndex(), c.selected) << c.stored;
        EXPECT_EQ(writes(), 0);

        picker->setFocus();
        QTest::keyClick(picker, c.key);
        EXPECT_EQ(stored->defaultCountry(), QString::fromLatin1(c.chosen)) << c.stored;
        EXPECT_EQ(stored->defaultOpenRouterModel(), QStringLiteral("openai/gpt-5"));
        EXPECT_EQ(picker->count(), 36) << c.stored;  // the extra item went with the value
        ctx().remove(stored);
        ctx().save();
    }
}

TEST_F(AIDefaultsViewTest, AModelChosenInThePickerIsStoredAtOnce)
{
    fake::FakeOpenRouter openRouter;
    openRouter.setCatalogue({{QStringLiteral("openai/gpt-5")}, {QStringLiteral("google/gemini-2.5-pro")}});
    qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
    openRouterKey = QStringLiteral("sk-or-v1-test");
    storeSettings(QStringLiteral("openai/gpt-5"), QStringLiteral("de"));
    open();
    auto* picker = child<ModelPicker>("modelPickerButton");
    ASSERT_TRUE(testsupport::click(picker));
    ModelPickerSheet* sheet = picker->sheet();
    ASSERT_TRUE(sheet);
    auto* list = sheet->findChild<QListView*>("modelList");
    QModelIndex gemini;
    ASSERT_TRUE(waitUntil([&] {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data(ModelPickerListModel::IdRole) == QStringLiteral("google/gemini-2.5-pro"))
                gemini = index;
        }
        return gemini.isValid() && !models.isLoading();
    }));
    list->scrollTo(gemini);
    ASSERT_TRUE(testsupport::click(list->viewport(), {}, list->visualRect(gemini).center()));

    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    EXPECT_EQ(stored->defaultOpenRouterModel(), QStringLiteral("google/gemini-2.5-pro"));
    EXPECT_EQ(stored->defaultCountry(), QStringLiteral("de"));
    EXPECT_EQ(writes(), 1);
    qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
}

TEST_F(AIDefaultsViewTest, TheNoKeyBannerGoesOnceAKeyIsStored)
{
    open();
    EXPECT_TRUE(shown("noOpenRouterKeyBanner"));
    KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_FALSE(shown("noOpenRouterKeyBanner"));
}

} // namespace
