#include "model/records/Localization.h"
#include "model/store/Database.h"
#include "model/store/Statement.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::StoreTest;

class StatementTest : public StoreTest {};

// A bound text reaches SQLite as QString::toUtf8 spells it, whatever was bound to the same parameter before it
// and whatever the other parameters hold.
TEST_F(StatementTest, ABoundTextIsStoredAsItsUtf8AcrossRebinds)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"null", QString()},
        {"empty", QStringLiteral("")},
        {"long", QString(300000, u'\u5199')},
        {"ascii", QStringLiteral("Atlas")},
        {"pair", QStringLiteral("a\U0001F5FA\uFE0Fb")},
        {"loneHighAtEnd", QStringLiteral("a") + QChar(0xD83D)},
        {"loneHighThenText", QString(QChar(0xD83D)) + QStringLiteral("x")},
        {"loneLow", QString(QChar(0xDE00))},
        {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"nonCharacters", QStringLiteral("\uFDD0\uFFFF\U0010FFFF")},
        {"short", QStringLiteral("x")},
    };
    Statement& s = container().database().statement(QStringLiteral("SELECT ?1, ?2, length(CAST(?1 AS BLOB)), ?1 IS NULL"));
    const QString other = QStringLiteral("caf\u00E9 \u043A\u0430\u0440\u0442\u0430");
    s.bind(2, other);
    for (const auto& c : cases) {
        s.bind(1, c.text);
        ASSERT_TRUE(s.step()) << c.name;
        const QByteArray utf8 = c.text.toUtf8();
        EXPECT_EQ(s.utf8(0), QByteArrayView(utf8)) << c.name;
        EXPECT_EQ(s.integer(2), utf8.size()) << c.name;
        EXPECT_EQ(s.integer(3), 0) << c.name;  // a null text is stored as the empty text, not as SQL null
        EXPECT_EQ(s.text(1), other) << c.name;
        s.reset();
        s.bind(2, other);
    }
}

// A record saved, changed and saved again in one statement's life reads back with the last texts.
TEST_F(StatementTest, ARowRewrittenWithShorterTextsKeepsNoneOfTheLongerOnes)
{
    auto* loc = ctx().insert(std::make_unique<Localization>(QStringLiteral("de-DE"), QString(1000, u'x'), QString(),
                                                            QString(), QString(5000, u'\u00E9'), QString(), QString(),
                                                            std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
    ctx().save();
    loc->setTitle(QStringLiteral("Atlas"));
    loc->setAppDescription(QStringLiteral("Karten"));
    ctx().save();
    reopen();
    const Localization* stored = ctx().fetchFirst<Localization>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->title(), QStringLiteral("Atlas"));
    EXPECT_EQ(stored->appDescription(), QStringLiteral("Karten"));
}

} // namespace
