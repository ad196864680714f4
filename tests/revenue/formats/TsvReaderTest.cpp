#include "revenue/formats/CsvReader.h"
#include "revenue/formats/TsvReader.h"

#include <gtest/gtest.h>

namespace {

using revenue::parseTSV;
using revenue::ReportTable;

struct TsvCase {
    const char* name;
    QString text;
    QStringList header;
    QList<QStringList> rows;
};

TEST(TsvReaderTest, TableOfTexts)
{
    const std::vector<TsvCase> cases = {
        {"empty", "", {}, {}},
        {"only line breaks", "\n\r\n\n", {}, {}},
        {"header only", "a\tb\n", {"a", "b"}, {}},
        {"LF", "a\tb\n1\t2\n3\t4\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        {"CR LF reads as LF", "a\tb\r\n1\t2\r\n\r\n3\t4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        {"a lone CR is text", "a\rb\r1\r2", {"a\rb\r1\r2"}, {}},
        {"short row dropped, long row cut, trailing tab kept", "a\tb\n1\n1\t2\t3\n1\t\n",
         {"a", "b"}, {{"1", "2"}, {"1", ""}}},
        {"empty names kept", "a\t\tb\t\n1\t2\t3\t4\n", {"a", "", "b", ""}, {{"1", "2", "3", "4"}}},
    };
    for (const TsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTable table = parseTSV(c.text);
        EXPECT_EQ(table.header, c.header);
        EXPECT_EQ(table.rows, c.rows);
    }
}

TEST(TsvReaderTest, IndexTakesTheLaterDuplicateAndIgnoresCaseAndBlanks)
{
    const ReportTable table = parseTSV(u"a\tb\ta\t Units \n1\t2\t3\t4\n");
    EXPECT_EQ(table.index.position("a"), 2);
    EXPECT_EQ(table.index.position("b"), 1);
    EXPECT_EQ(table.index.position("UNITS"), 3);
    EXPECT_EQ(table.index.position("c"), std::nullopt);
}

TEST(TsvReaderTest, ACellComesFromTheFirstNameTheRowHolds)
{
    const ReportTable table = parseTSV(u"X\tY\n1\t\n");
    const QStringList& row = table.rows.front();
    EXPECT_EQ(revenue::cell(row, table.index.positions({"X", "Y"})), QStringLiteral("1"));
    EXPECT_EQ(revenue::cell(row, table.index.positions({"Z", "Y"})), QString());  // empty, not nothing
    EXPECT_EQ(revenue::cell(row, table.index.positions({"Z"})), std::nullopt);
    // A name whose position lies past a short row gives way to the next name.
    EXPECT_EQ(revenue::cell(QStringList{"only"}, table.index.positions({"Y", "X"})), QStringLiteral("only"));
}

// One byte that is not UTF-8 costs its own character, not the report: the row stays, the byte reads U+FFFD.
TEST(TsvReaderTest, BytesThatAreNotUtf8ReadAsReplacementCharactersAndOnlyKeptRowsBecomeText)
{
    const QByteArray tsv = "Id\tTitle\n1\tCaf\xE9\n2\tOther\n1\tPlain\n";
    const ReportTable table = revenue::readTSV(tsv, [](const revenue::ColumnIndex& index) {
        const QList<int> id = index.positions({"Id"});
        return [id](const revenue::RowFields& row) { return revenue::cellEquals(row, id, "1"); };
    });
    EXPECT_EQ(table.rows, (QList<QStringList>{{"1", QStringLiteral("Caf\uFFFD")}, {"1", "Plain"}}));
    EXPECT_EQ(revenue::readTSV(tsv).rows.size(), 3);
}

// A report row whose cell runs to megabytes is no row a store writes: kept, it became text of twice its bytes. Its
// row is passed over and counted, by both readers, and the cell is never made text.
TEST(TsvReaderTest, ARowWithACellFarPastAnyStoresIsPassedOverAndCounted)
{
    const QByteArray fits(revenue::kLongestReportCell, 'a');
    const QByteArray over(revenue::kLongestReportCell + 1, 'a');
    QByteArray accents;
    for (qsizetype i = 0; i <= revenue::kLongestReportCell; ++i)
        accents += "\xC3\xA9";  // é: two bytes, one character
    const QByteArray huge(8 << 20, 'x');
    const struct {
        const char* name;
        QByteArray title;
        bool kept;
    } cells[] = {{"1,024 characters", fits, true},
                 {"1,025 characters", over, false},
                 {"1,025 two-byte characters", accents, false},
                 {"8 MiB", huge, false}};
    const auto ownRows = [](const revenue::ColumnIndex& index) {
        const QList<int> id = index.positions({"Id"});
        return [id](const revenue::RowFields& row) { return revenue::cellEquals(row, id, "1"); };
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        // The same cell in another app's row is none of the reader's business.
        const ReportTable tsv = revenue::readTSV("Id\tTitle\n1\t" + c.title + "\n2\t" + c.title + "\n1\tPlain\n", ownRows);
        const ReportTable csv = revenue::readCSVTable("Id,Title\n1," + c.title + "\n2," + c.title + "\n1,Plain\n", ownRows);
        for (const ReportTable* table : {&tsv, &csv}) {
            EXPECT_EQ(table->rows.size(), c.kept ? 2 : 1);
            EXPECT_EQ(table->rows.last(), (QStringList{"1", "Plain"}));
            EXPECT_EQ(table->passedOver, c.kept ? 0 : 1);
        }
    }
    // A header cell that long names no column.
    const ReportTable header = revenue::readTSV("Id\t" + over + "\tTitle\n1\tx\ty\n");
    EXPECT_EQ(header.header, (QStringList{"Id", QString(), "Title"}));
    EXPECT_EQ(revenue::cell(header.rows.first(), header.index.positions({"Title"})), QStringLiteral("y"));
}

} // namespace
