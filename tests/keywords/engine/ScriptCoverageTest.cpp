#include "keywords/engine/LocaleCatalog.h"
#include "keywords/engine/ScriptCoverage.h"

#include <QApplication>
#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

QString report(const QList<scriptcoverage::Gap>& gaps)
{
    QStringList lines;
    for (const scriptcoverage::Gap& gap : gaps)
        lines << scriptcoverage::describe(gap);
    return lines.join(u'\n');
}

// The fonts the views draw with: the application's font (every text style derives from it) and the fixed one.
TEST(ScriptCoverageTest, EveryOfferedLocaleDrawsItsNativeNameAndScriptSampleWithTheInstalledFonts)
{
    for (const QFont& font : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont)}) {
        const QList<scriptcoverage::Gap> gaps = scriptcoverage::gaps(font);
        EXPECT_TRUE(gaps.isEmpty()) << font.family().toStdString() << ":\n" << report(gaps).toStdString();
    }
}

TEST(ScriptCoverageTest, EveryScriptOfTheCataloguesHasASample)
{
    struct Case {
        const char* code;
        const char* sampleContains;
    };
    const Case cases[] = {
        {"ja", "ひらがな"}, {"ja-JP", "ひらがな"}, {"zh-Hans", "关键词"}, {"zh-CN", "关键词"},
        {"zh-Hant", "關鍵字"}, {"zh-TW", "關鍵字"}, {"zh-HK", "關鍵字"}, {"ko-KR", "한글"},
        {"ar-SA", "نص"}, {"ur", "ے"}, {"am", "አማርኛ"}, {"sr", "ђ"}, {"mn-MN", "ө"}, {"fil", "brown"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(scriptcoverage::sampleFor(QString::fromUtf8(c.code)).contains(QString::fromUtf8(c.sampleContains)))
            << c.code;
    }
    for (const auto* entries : {&localecatalog::appStoreEntries(), &localecatalog::googlePlayEntries()}) {
        for (const localecatalog::Entry& entry : *entries)
            EXPECT_FALSE(scriptcoverage::sampleFor(entry.code).isEmpty()) << entry.code.toStdString();
    }
}

// The check itself: a face that lacks the characters, with fallbacks switched off, reports exactly those.
TEST(ScriptCoverageTest, CharactersNoFaceHoldsAreReportedEachOnce)
{
    QFont latinOnly(QStringLiteral("DejaVu Sans"));
    latinOnly.setStyleStrategy(QFont::NoFontMerging);
    EXPECT_EQ(scriptcoverage::missingCharacters(QStringLiteral("Tides 日本語 and 日本"), latinOnly),
              QStringLiteral("日本語"));
    EXPECT_EQ(scriptcoverage::missingCharacters(QStringLiteral("Tides"), latinOnly), QString());
    // U+0378 is unassigned: no installed face gives it a glyph, whatever falls back.
    EXPECT_EQ(scriptcoverage::missingCharacters(QStringLiteral("a\u0378b"), QApplication::font()),
              QStringLiteral("\u0378"));
}

}  // namespace
