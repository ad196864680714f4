#include "revenue/formats/CsvReader.h"

#include <gtest/gtest.h>

namespace {

using revenue::parseCSV;

struct CsvCase {
    const char* name;
    QString text;
    QList<QStringList> rows;
};

TEST(CsvReaderTest, TableOfTexts)
{
    const std::vector<CsvCase> cases = {
        {"empty", "", {}},
        {"one line", "a,b", {{"a", "b"}}},
        {"one line with its break", "a,b\n", {{"a", "b"}}},
        {"two breaks add a row of one empty field", "a,b\n\n", {{"a", "b"}, {""}}},
        {"trailing comma", "a,", {{"a", ""}}},
        {"last line of two quotes adds no row", "a\n\"\"", {{"a"}}},
        {"quoted comma, line feed and quote", "\"x,\ny\"\"z\",2", {{"x,\ny\"z", "2"}}},
        {"quotes open anywhere", "ab\"c,d\"e", {{"abc,de"}}},
        {"CR LF reads as LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a lone CR outside quotes disappears", "a\rb,c", {{"ab", "c"}}},
        {"CR inside quotes stays", "\"a\r\nb\"", {{"a\r\nb"}}},
        {"spaces kept", " a , b ", {{" a ", " b "}}},
        {"an unclosed quote runs to the end", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseCSV(c.text), c.rows);
    }
}

TEST(CsvReaderTest, TableSplitsHeaderAndIndexesItLooselyLaterDuplicateWinning)
{
    const revenue::ReportTable table = revenue::csvTable(parseCSV(u"Product id,b,PRODUCT ID \n1,2,3\n4\n"));
    EXPECT_EQ(table.header, (QStringList{"Product id", "b", "PRODUCT ID "}));
    EXPECT_EQ(table.rows, (QList<QStringList>{{"1", "2", "3"}, {"4"}}));
    EXPECT_EQ(table.index.position("Product ID"), 2);

    const revenue::ReportTable none = revenue::csvTable({});
    EXPECT_TRUE(none.header.isEmpty());
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_TRUE(none.index.isEmpty());
    EXPECT_TRUE(revenue::csvTable({{"a"}}).rows.isEmpty());
}

} // namespace
