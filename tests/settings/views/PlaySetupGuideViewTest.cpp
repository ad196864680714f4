#include "settings/views/PlaySetupGuideView.h"

#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PlaySetupGuideView, ShowsSevenStepsWithTheirBulletsAndTips)
{
    PlaySetupGuideView guide;
    guide.show();
    struct Card {
        int bullets;
        bool tip;
    };
    const Card cards[] = {{0, true}, {0, false}, {3, false}, {0, true}, {3, true}, {0, false}, {2, false}};
    for (int number = 1; number <= 7; ++number) {
        const auto* card = guide.findChild<TintedPanel*>(QStringLiteral("stepCard%1").arg(number));
        ASSERT_TRUE(card) << number;
        EXPECT_EQ(card->findChildren<QLabel*>(QStringLiteral("stepBulletLabel")).size(), cards[number - 1].bullets)
            << number;
        EXPECT_EQ(card->findChild<SymbolTextLabel*>(QStringLiteral("stepHintLabel")) != nullptr, cards[number - 1].tip)
            << number;
        EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("stepBadge"))->accessibleName(),
                  QStringLiteral("Step %1 of 7").arg(number));
    }
    EXPECT_FALSE(guide.findChild<TintedPanel*>(QStringLiteral("stepCard8")));

    // Bodies and bullets are Markdown; titles and tips show as typed.
    const auto* third = guide.findChild<TintedPanel*>(QStringLiteral("stepCard3"));
    const auto* body = third->findChild<QLabel*>(QStringLiteral("stepBodyLabel"));
    EXPECT_EQ(body->textFormat(), Qt::MarkdownText);
    EXPECT_EQ(third->findChild<QLabel*>(QStringLiteral("stepTitleLabel"))->textFormat(), Qt::PlainText);
    const auto* seventh = guide.findChild<TintedPanel*>(QStringLiteral("stepCard7"));
    EXPECT_EQ(seventh->findChild<QLabel*>(QStringLiteral("stepBodyLabel"))->text(),
              "Settings → **Google Play → Choose JSON file…** → **Save & Verify**. You should see \"Connected as "
              "…iam.gserviceaccount.com\".");
    EXPECT_TRUE(guide.findChild<TintedPanel*>(QStringLiteral("gotchasPanel")));
}

TEST(PlaySetupGuideView, ReturnClosesItThroughDone)
{
    QWidget window;
    window.show();
    QPointer<PlaySetupGuideView> guide = new PlaySetupGuideView(&window);
    guide->setAttribute(Qt::WA_DeleteOnClose);
    guide->open();
    ASSERT_TRUE(guide->findChild<QPushButton*>(QStringLiteral("doneButton"))->isDefault());
    QTest::keyClick(guide, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !guide; }));
}

} // namespace
