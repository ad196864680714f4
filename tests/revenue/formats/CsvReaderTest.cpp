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
        {"a quote closed on the last byte", "a,\"b,c\nd\"", {{"a", "b,c\nd"}}},
        {"a byte that is not UTF-8 reads as U+FFFD", QString::fromUtf8("x\xE9y"), {{QString::fromUtf8("x\xEF\xBF\xBDy")}}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseCSV(c.text), c.rows);
    }
}

// A stray quote would otherwise swallow every later row of the file without a word.
TEST(CsvReaderTest, AQuotedFieldOpenAtTheEndOrPast64KiBIsTheReadersError)
{
    const QString inside(revenue::kLongestQuotedField, u'x');
    const struct {
        const char* name;
        QString text;
        std::optional<revenue::CsvError::Kind> failure;
    } cases[] = {
        {"a stray quote", "id,amount\n1,\"2\n3,4\n5,6\n", revenue::CsvError::Kind::unclosedQuote},
        {"an unclosed quote after a doubled one", "a,\"b\"\"c", revenue::CsvError::Kind::unclosedQuote},
        {"64 KiB inside quotes", u'"' + inside + u'"', std::nullopt},
        {"one more", u'"' + inside + u'x' + u'"', revenue::CsvError::Kind::fieldTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<revenue::CsvError::Kind> failure;
        try {
            parseCSV(c.text);
        } catch (const revenue::CsvError& e) {
            failure = e.kind();
        }
        EXPECT_EQ(failure, c.failure);
    }
}

// Only the rows a reader keeps become text; the rest stay views into the decoded bytes.
TEST(CsvReaderTest, ATableKeepsOnlyTheRowsItsFilterLetsThrough)
{
    const QByteArray csv = "Product id,Amount\n\"com.a:x\",1\ncom.b,2\n\"com.a\",\"3\"\"\"\n";
    const revenue::ReportTable table = revenue::readCSVTable(csv, [](const revenue::ColumnIndex& index) {
        const QList<int> id = index.positions({"Product ID"});
        return [id](const revenue::RowFields& row) { return revenue::cellStartsWith(row, id, "com.a"); };
    });
    EXPECT_EQ(table.header, (QStringList{"Product id", "Amount"}));
    EXPECT_EQ(table.rows, (QList<QStringList>{{"com.a:x", "1"}, {"com.a", "3\""}}));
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
