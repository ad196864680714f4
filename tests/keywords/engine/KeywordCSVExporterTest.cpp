/*
 * Checks the CSV export of an app's keywords from the single cell up to the file on disk. Most
 * tests fill a store through the fixture helpers, call makeCSV and compare the text with a golden
 * file, with literal rows or with what a small CSV reader makes of it. The last tests cover the
 * suggested file name and write(), which must put exactly the makeCSV text in UTF-8 at the
 * destination or return a message.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordCSVExporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace {

using namespace enginetest;

class KeywordCSVExporterTest : public testsupport::StoreTest {
protected:
    static QString golden(const char* name)
    {
        // Opened without text mode, so line ends are compared byte for byte; the notes in the
        // golden test hold both "\n" and "\r\n". A file that cannot be opened gives a marker text,
        // which makes the comparison fail with a readable reason.
        QFile file(QStringLiteral(QUORVIX_GOLDEN_DIR "/") + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing golden)");
    }
};

TEST_F(KeywordCSVExporterTest, AnAppsKeywordsMatchTheGoldenFile)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Lens"), 42);
    // The title holds the words of two keywords below, "Alpha" and "aardvark". Reading this
    // listing instead of the en-US one would therefore change their metadata columns.
    addLocale(ctx(), app, QStringLiteral("de-DE"), QStringLiteral("Aardvark Alpha"));  // not the primary listing
    // The keyword field is untidy on purpose: a space after a comma, a capital letter and an empty
    // entry.
    addLocale(ctx(), app, QStringLiteral("en-US"), QStringLiteral("Photo Editor Pro"), QStringLiteral("Collage & Filters"),
              QStringLiteral("photo, Editor,,collage"));

    Keyword* editor = addKeyword(ctx(), app, QStringLiteral("editor"), QStringLiteral("us"), true, 72.4, 31.6);
    editor->setTags({QStringLiteral("design"), QStringLiteral("core")});
    editor->setNotes(QStringLiteral("He said \"wow\""));
    // The older scan is added first and the newer one has milliseconds, so the row depends on
    // which scan is picked and on how its time is written.
    addRank(ctx(), editor, utc(2024, 4, 2, 8), 5);
    addRank(ctx(), editor, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 250), QTimeZone::utc()), 3);

    Keyword* edit = addKeyword(ctx(), app, QStringLiteral("edit"), QStringLiteral("gb"));
    // A scan without a position: it has a time to report but no rank.
    addRank(ctx(), edit, utc(2024, 5, 3, 7, 5), std::nullopt);

    // The comma in the term and the line breaks in the notes force quoting in two cells of one
    // row.
    Keyword* phrase = addKeyword(ctx(), app, QStringLiteral("photo, video"), QStringLiteral("us"), false, 20, 80);
    phrase->setNotes(QStringLiteral("line one\nline two\r\nend"));

    addKeyword(ctx(), app, QStringLiteral("Alpha"), QStringLiteral("de"), true, 50.5, 10);
    addKeyword(ctx(), app, QStringLiteral("aardvark"), QStringLiteral("us"), false, 2.5, 99.5);
    ctx().save();

    EXPECT_EQ(KeywordCSVExporter::makeCSV(*app), golden("keywords.csv"));
}

TEST_F(KeywordCSVExporterTest, TheEmptyAppAndTheAppWithoutItsPrimaryListing)
{
    AppRecord* empty = addApp(ctx(), QStringLiteral("Empty"));
    // Without keywords the result is still the header of 14 columns and its line feed, not an
    // empty text.
    EXPECT_EQ(KeywordCSVExporter::makeCSV(*empty),
              QStringLiteral("term,country,tags,favorite,notes,target,popularity,difficulty,current_rank,"
                             "last_scanned_at,in_metadata_title,in_metadata_subtitle,in_metadata_keywords,"
                             "source_locale_keywords\n"));

    AppRecord* app = addApp(ctx(), QStringLiteral("Elsewhere"));
    app->setPrimaryLocale(QStringLiteral("en-US"));
    // "en_US" with an underscore does not count as the primary locale "en-US". Though title,
    // subtitle and keywords all hold the term, the three metadata columns read "no" and the source
    // cell stays empty.
    addLocale(ctx(), app, QStringLiteral("en_US"), QStringLiteral("Notes"), QStringLiteral("Notes"), QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("notes"));
    const QStringList lines = KeywordCSVExporter::makeCSV(*app).split(u'\n');
    // Header, one row, and the empty piece after the final line feed make three.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("notes,us,,no,,\u2014,,,,,no,no,no,"));
    EXPECT_EQ(lines[2], QString());
}

TEST_F(KeywordCSVExporterTest, TheLatestScanIsTheOneEveryScreenShows)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Ties"));
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("notes"));
    addRank(ctx(), keyword, utc(2024, 5, 1), 8);
    addRank(ctx(), keyword, utc(2024, 5, 2), 4);
    addRank(ctx(), keyword, utc(2024, 5, 2), 6);  // same moment as the 4: the earlier one counts as newer
    // Saved here so that the next scan is the unsaved one among three of the same moment.
    ctx().save();
    addRank(ctx(), keyword, utc(2024, 5, 2), 9);  // unsaved, same moment again
    // Makes sure the history in memory agrees on rank 4 before the export is held to the same
    // answer.
    ASSERT_EQ(keyword->latestRank()->position(), 4);
    // The start of the row up to the scan time; the metadata columns after it do not matter here.
    const QString row = QStringLiteral("notes,us,,no,,\u2014,,,4,2024-05-02T00:00:00Z");
    EXPECT_TRUE(KeywordCSVExporter::makeCSV(*app).contains(row));

    // Read afresh from the file, without the history in memory.
    reopen();
    // The app is fetched again through the new context instead of using the pointer from before
    // reopen().
    EXPECT_TRUE(KeywordCSVExporter::makeCSV(*ctx().fetchFirst<AppRecord>()).contains(row));
}

TEST_F(KeywordCSVExporterTest, CellsAreQuotedOnlyWhenTheyMustBe)
{
    // Comma, quote, line feed and carriage return each force quotes, and inner quotes are doubled.
    // Outer spaces, semicolons and tabs do not, and an empty value stays empty instead of becoming
    // a pair of quotes.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {" spaced ", " spaced "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"one\ntwo", "\"one\ntwo\""},
        {"one\rtwo", "\"one\rtwo\""},
        {"semi;colon\ttab", "semi;colon\ttab"},
    };
    for (const auto& [value, written] : cases)
        EXPECT_EQ(KeywordCSVExporter::cell(QString::fromUtf8(value)), QString::fromUtf8(written)) << value;
}

// The records of a CSV text as a spreadsheet reads them: fields split at commas, records at line feeds, a
// quoted field taken whole with its doubled quotes made one.
QList<QStringList> readCsv(const QString& csv)
{
    // Starts with one open record, so last() is valid from the first character on.
    QList<QStringList> records{{}};
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (quoted) {
            // The bounds check comes before the look ahead. In a quoted field, two quotes in a row
            // add one and the second is skipped by ++i; a single quote closes the field. So "say
            // ""hi""" in quotes reads as say "hi".
            if (c == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"')
                field += csv[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            // The opening quote is not part of the value. From here on commas and line feeds are
            // plain text until the closing quote.
            quoted = true;
        } else if (c == u',' || c == u'\n') {
            // The exchange hands over the field and empties it for the next one. A line feed also
            // opens a new record, so "a,b\n" leaves the record a, b and an empty one after it.
            records.last().append(std::exchange(field, QString()));
            if (c == u'\n')
                records.append(QStringList());
        } else {
            field += c;
        }
    }
    // Drops the record opened by the final line feed. The reader expects text that ends in one:
    // characters after the last separator stay in the field and are not returned.
    if (records.last().isEmpty())
        records.removeLast();
    return records;
}

TEST_F(KeywordCSVExporterTest, TextThatASpreadsheetWouldRunIsReadBackAsText)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Lens"));
    // The first three members are stored on the keyword; the other three are what its cells must
    // read as afterwards.
    struct Case {
        QString term;
        QString notes;
        QStringList tags;
        QString termRead;
        QString notesRead;
        QString tagsRead;
    };
    // A cell that starts like a formula gets an apostrophe in front; "a=b, c-d" has its signs
    // inside and stays as it is. Tags are joined with "|" first, so one apostrophe covers the
    // cell. Control characters such as NUL and escape disappear, and in "\0=evil" the "=" then
    // leads, so that cell is marked too. The explicit lengths 9 and 6 keep fromUtf8 from stopping
    // at the NUL.
    const Case cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://evil.example\",\"x\")"), QStringLiteral("+1+2"), {"@SUM(A1)", "b"},
         QStringLiteral("'=HYPERLINK(\"http://evil.example\",\"x\")"), QStringLiteral("'+1+2"),
         QStringLiteral("'@SUM(A1)|b")},
        {QStringLiteral("-2+3"), QStringLiteral("\tcmd"), {"-x"}, QStringLiteral("'-2+3"), QStringLiteral("'\tcmd"),
         QStringLiteral("'-x")},
        {QStringLiteral("\r=1"), QString::fromUtf8("a\0b\x1B[31mc", 9), {"ok"}, QStringLiteral("'\r=1"),
         QStringLiteral("ab[31mc"), QStringLiteral("ok")},
        {QString::fromUtf8("\0=evil", 6), QStringLiteral("a=b, c-d"), {}, QStringLiteral("'=evil"),
         QStringLiteral("a=b, c-d"), QString()},
        {QStringLiteral("photo editor"), QString(), {}, QStringLiteral("photo editor"), QString(), QString()},
    };
    for (const Case& c : cases) {
        Keyword* keyword = addKeyword(ctx(), app, c.term);
        keyword->setNotes(c.notes);
        keyword->setTags(c.tags);
    }
    ctx().save();

    const QString csv = KeywordCSVExporter::makeCSV(*app);
    // Checked on the raw text, so a control character in a column the loop below does not compare
    // would also be noticed.
    EXPECT_FALSE(csv.contains(QChar(u'\0')));
    EXPECT_FALSE(csv.contains(QChar(u'\x1B')));
    const QList<QStringList> records = readCsv(csv);
    ASSERT_EQ(records.size(), qsizetype(std::size(cases)) + 1);
    for (const Case& c : cases) {
        // Rows are found by their term, past the header, because the export need not follow the
        // order of the cases. value(0) gives an empty string for a record without fields.
        const auto found = std::find_if(records.cbegin() + 1, records.cend(),
                                        [&c](const QStringList& r) { return r.value(0) == c.termRead; });
        ASSERT_NE(found, records.cend()) << c.termRead.toStdString();
        // Asserted before the fixed column indexes below are used: 1 is the country, 2 the tags
        // and 4 the notes.
        ASSERT_EQ(found->size(), 14);
        EXPECT_EQ((*found)[2], c.tagsRead) << c.termRead.toStdString();
        EXPECT_EQ((*found)[4], c.notesRead) << c.termRead.toStdString();
        EXPECT_EQ((*found)[1], QStringLiteral("us"));
    }
}

TEST_F(KeywordCSVExporterTest, TheSuggestedNameIsOnePlainFileName)
{
    // The slash, the tab and the control character U+0007 each become a hyphen, while the space
    // and the accented letter stay.
    AppRecord* app = addApp(ctx(), QStringLiteral("Photo/Video\tPro\u0007 \u00C9dit"));
    EXPECT_EQ(KeywordCSVExporter::suggestedFileName(*app, QDate(2024, 6, 1)),
              QStringLiteral("Photo-Video-Pro- \u00C9dit-keywords-2024-06-01.csv"));
}

TEST_F(KeywordCSVExporterTest, TheFileIsWrittenWholeOrAFailureIsReported)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Lens"));
    // The accented letter takes two bytes in UTF-8, so a file in another encoding would not match.
    addKeyword(ctx(), app, QStringLiteral("caf\u00E9"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents that are longer than the new file will be, to show it is replaced whole\n");
    old.close();

    // An empty result means success; a string is the message for the user.
    EXPECT_EQ(KeywordCSVExporter::write(*app, path), std::nullopt);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), KeywordCSVExporter::makeCSV(*app).toUtf8());
    // The folder must hold the export alone, with no temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});

    // A destination that cannot be written (its folder is a file) leaves nothing behind and says why.
    const std::optional<QString> failure = KeywordCSVExporter::write(*app, path + QStringLiteral("/inside.csv"));
    // Asserted first, because the next line dereferences it. Only the start of the message is
    // compared, as the reason after the colon can differ between systems.
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QStringLiteral("Couldn't export the keywords to inside.csv: "))) << failure->toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
}

} // namespace
