#include "revenue/formats/Zip.h"
#include "support/Archives.h"

#include <gtest/gtest.h>

namespace {

using archives::ZipEntry;
using revenue::ZipError;

std::variant<QStringList, ZipError> textsOf(const QByteArray& archive)
{
    try {
        return revenue::zip::csvTexts(archive);
    } catch (const ZipError& e) {
        return e;
    }
}

QByteArray endRecordOnly()
{
    return archives::zip({});
}

struct ZipCase {
    const char* name;
    QByteArray archive;
    std::variant<QStringList, ZipError> expected;
};

std::vector<ZipCase> zipCases()
{
    const QByteArray csv = "a,b\n1,2\n";
    const QByteArray one = archives::zip({{"earnings.csv", csv}});
    QByteArray withLongComment = archives::zip({{"a.csv", csv}}, QByteArray(65535, 'c'));
    QByteArray localMoved = one;
    localMoved[0] = 'X';  // the local header's signature
    QByteArray directoryBroken = one;
    directoryBroken[directoryBroken.indexOf("PK\x01\x02")] = 'X';
    const QByteArray bom = "\xEF\xBB\xBF";
    return {
        {"21 bytes", endRecordOnly().left(21), ZipError::malformed()},
        {"22 bytes, no entries", endRecordOnly(), QStringList()},
        {"one deflated entry", one, QStringList{QString::fromUtf8(csv)}},
        {"stored entry byte for byte, whatever size the directory claims",
         archives::zip({{"a.csv", csv, 0, 999}}), QStringList{QString::fromUtf8(csv)}},
        {"names ending in .csv in any case only",
         archives::zip({{"REPORT.CSV", "x"}, {"report.csv.txt", "y"}, {"reports/", "", 0}}), QStringList{"x"}},
        {"method 12 on a CSV entry", archives::zip({{"a.csv", csv, 12}}), ZipError::unsupportedCompression(12)},
        {"method 12 on another entry", archives::zip({{"notes.bin", csv, 12}, {"a.csv", csv}}),
         QStringList{QString::fromUtf8(csv)}},
        {"deflated entry of no bytes", archives::zip({{"a.csv", csv, 8, std::nullopt, QByteArray()}}),
         ZipError::malformed()},
        {"not UTF-8 gives an empty text", archives::zip({{"a.csv", "\xFF\xFE", 0}}), QStringList{QString()}},
        {"one byte-order mark taken off", archives::zip({{"a.csv", bom + bom + "x", 0}}),
         QStringList{QString(QChar(0xFEFF)) + u'x'}},
        {"name not UTF-8 is never a CSV entry", archives::zip({{"\xFF.csv", "x", 0}}), QStringList()},
        {"longest comment", withLongComment, QStringList{QString::fromUtf8(csv)}},
        {"one byte past the longest comment", withLongComment + 'z', ZipError::malformed()},
        {"local header without its signature", localMoved, ZipError::malformed()},
        {"directory header without its signature", directoryBroken, ZipError::malformed()},
        {"a stored entry whose CRC-32 does not match", archives::zip({{"a.csv", csv, 0, std::nullopt, "a,b\n1,3\n"}}),
         ZipError::invalidData()},
        {"a deflated entry whose CRC-32 does not match",
         archives::zip({{"a.csv", csv, 8, std::nullopt, archives::rawDeflate("a,b\n1,3\n")}}), ZipError::invalidData()},
        {"cut deflate stream", archives::zip({{"a.csv", csv, 8, std::nullopt, archives::rawDeflate(csv).left(3)}}),
         ZipError::malformed()},
    };
}

TEST(ZipTest, TableOfArchives)
{
    for (const ZipCase& c : zipCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textsOf(c.archive), c.expected);
    }
}

TEST(ZipTest, TheEndRecordNearestTheEndWins)
{
    // The first archive's end record is still inside the searched range, but the second one's is nearer.
    const QByteArray first = archives::zip({{"old.csv", "old"}});
    const QByteArray second = archives::zip({{"new.csv", "new"}});
    QByteArray both = first + second;
    // The second archive's offsets count from its own start; shift them by the first one's length.
    const qsizetype end = both.lastIndexOf("PK\x05\x06");
    const quint32 directory = quint32(quint8(both[end + 16])) | quint32(quint8(both[end + 17])) << 8;
    const quint32 shifted = directory + quint32(first.size());
    both[end + 16] = char(shifted & 0xFF);
    both[end + 17] = char(shifted >> 8);
    const qsizetype header = both.lastIndexOf("PK\x01\x02");
    both[header + 42] = char(first.size());
    EXPECT_EQ(textsOf(both), (std::variant<QStringList, ZipError>(QStringList{"new"})));
}

TEST(ZipTest, RangesPastTheEndAreMalformedAndNeverRead)
{
    // Sizes and offsets near 2^32 must not wrap around into the archive.
    const QByteArray archive = archives::zip({{"a.csv", "abc", 0}});
    QByteArray hugeSize = archive;
    const qsizetype header = hugeSize.indexOf("PK\x01\x02");
    for (int i = 0; i < 4; ++i)
        hugeSize[header + 20 + i] = '\xFF';
    EXPECT_EQ(textsOf(hugeSize), (std::variant<QStringList, ZipError>(ZipError::malformed())));
    QByteArray hugeOffset = archive;
    for (int i = 0; i < 4; ++i)
        hugeOffset[header + 42 + i] = '\xFF';
    EXPECT_EQ(textsOf(hugeOffset), (std::variant<QStringList, ZipError>(ZipError::malformed())));
}

TEST(ZipTest, ADeflatedEntryLongerThanItsDirectorySizeDecodesWhole)
{
    QByteArray csv = "Transaction Date,Amount\n";
    while (csv.size() < 2'000'000)
        csv += "Jan 5, 2024,0.99\n";
    // The directory claims 10 bytes; a buffer sized from it (or 8× the stream) would cut the file short.
    const QByteArray archive = archives::zip({{"big.csv", csv, 8, 10}});
    EXPECT_EQ(textsOf(archive), (std::variant<QStringList, ZipError>(QStringList{QString::fromUtf8(csv)})));
}

// Entries that point at the same bytes would let a small archive decode one large CSV many times over.
TEST(ZipTest, EntriesSharingBytesAreRefused)
{
    QByteArray archive = archives::zip({{"a.csv", "x,y\n"}, {"b.csv", "x,y\n"}});
    const qsizetype second = archive.indexOf("PK\x01\x02", archive.indexOf("PK\x01\x02") + 1);
    ASSERT_GT(second, 0);
    for (int i = 0; i < 4; ++i)
        archive[second + 42 + i] = 0;  // its local header offset: the first entry's
    EXPECT_EQ(textsOf(archive), (std::variant<QStringList, ZipError>(ZipError::malformed())));
}

TEST(ZipTest, MembersComeOneAtATimeAndTogetherStayWithinTheCap)
{
    const QByteArray archive = archives::zip({{"a.csv", QByteArray(600, 'a')}, {"notes.txt", "n"},
                                              {"b.csv", QByteArray(600, 'b')}});
    QList<QByteArray> members;
    revenue::zip::forEachCsv(archive, [&](QByteArray member) { members.append(member); });
    EXPECT_EQ(members, (QList<QByteArray>{QByteArray(600, 'a'), QByteArray(600, 'b')}));
    try {
        revenue::zip::forEachCsv(archive, [](const QByteArray&) {}, 1000);
        ADD_FAILURE() << "decoded past the cap";
    } catch (const ZipError& e) {
        EXPECT_EQ(e, ZipError::tooLarge());
    }
    EXPECT_EQ(ZipError::tooLarge().description(),
              QStringLiteral("tooLarge: an archive's reports may decode to at most 512 MiB"));
}

TEST(ZipTest, ErrorsReadAsTheirCaseNames)
{
    EXPECT_EQ(ZipError::malformed().description(), QStringLiteral("malformed"));
    EXPECT_EQ(ZipError::unsupportedCompression(12).description(), QStringLiteral("unsupportedCompression(12)"));
}

} // namespace
