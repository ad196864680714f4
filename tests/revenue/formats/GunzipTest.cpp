#include "revenue/formats/Gunzip.h"
#include "support/Archives.h"

#include <gtest/gtest.h>

namespace {

using revenue::GunzipError;
using Kind = revenue::GunzipError::Kind;

const QByteArray kReport = "Provider\tUnits\nAPPLE\t3\n";

std::optional<Kind> failureOf(const QByteArray& data)
{
    try {
        revenue::gunzip::decompress(data);
    } catch (const GunzipError& e) {
        return e.kind();
    }
    return std::nullopt;
}

struct GzipCase {
    const char* name;
    QByteArray input;
    std::optional<Kind> failure;  // none: decodes to kReport
};

std::vector<GzipCase> cases()
{
    const QByteArray plain = archives::gzip(kReport);
    QByteArray method0 = plain;
    method0[2] = 0;
    QByteArray unterminatedName = QByteArray("\x1F\x8B\x08\x08", 4) + QByteArray(6, '\0') + QByteArray(20, 'n');
    QByteArray longExtra = QByteArray("\x1F\x8B\x08\x04", 4) + QByteArray(6, '\0') + "\xFF\x00" + QByteArray(20, 'e');
    QByteArray eighteen = QByteArray("\x1F\x8B", 2) + QByteArray(16, '\0');
    QByteArray crcOff = plain;
    crcOff[crcOff.size() - 8] = char(crcOff[crcOff.size() - 8] ^ 1);  // the trailer's CRC-32, size kept
    QByteArray sizeOff = plain;
    sizeOff[sizeOff.size() - 4] = char(sizeOff[sizeOff.size() - 4] ^ 1);
    return {
        {"plain", plain, std::nullopt},
        {"all flags", archives::gzip(kReport, {.extra = QByteArray("xx"), .name = QByteArray("report.txt"),
                                  .comment = QByteArray("c"), .headerCrc = true}),
         std::nullopt},
        {"method byte ignored", method0, std::nullopt},
        {"wrong CRC and size", archives::gzip(kReport, {.wrongCrc = true}), Kind::invalidData},
        {"wrong CRC only", crcOff, Kind::invalidData},
        {"wrong size only", sizeOff, Kind::invalidData},
        {"18 bytes", eighteen, Kind::invalidData},
        {"19 bytes pass the length test", eighteen + '\0', Kind::decompressionFailed},
        {"wrong magic", QByteArray("\x1F\x8C", 2) + plain.mid(2), Kind::invalidData},
        {"unterminated name", unterminatedName, Kind::invalidData},
        {"extra past the end", longExtra, Kind::invalidData},
        {"no body byte", plain.left(10) + QByteArray(8, '\0'), Kind::invalidData},
        {"empty member", archives::gzip(QByteArray()), Kind::decompressionFailed},
        {"cut body", plain.left(plain.size() - 12) + QByteArray(8, '\0'), Kind::decompressionFailed},
        {"not deflate", QByteArray("\x1F\x8B\x08\x00", 4) + QByteArray(6, '\0') + QByteArray(4, '\xFF') +
                            QByteArray(8, '\0'), Kind::decompressionFailed},
    };
}

TEST(GunzipTest, TableOfMembers)
{
    for (const GzipCase& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.input), c.failure);
        if (!c.failure) {
            EXPECT_EQ(revenue::gunzip::decompress(c.input), kReport);
        }
    }
}

TEST(GunzipTest, ABodyInflatingPastSixteenTimesItsSizeDecodesWhole)
{
    // Far more than 16× the body and far more than 64 KiB: a one-shot buffer of that size would cut it short
    // and the report would read as complete.
    QByteArray report = "Provider\tUnits\n";
    while (report.size() < 3'000'000)
        report += "APPLE\t1\n";
    const QByteArray member = archives::gzip(report);
    ASSERT_GT(report.size(), 16 * member.size());
    EXPECT_EQ(revenue::gunzip::decompress(member), report);
}

TEST(GunzipTest, AReportDecodingPastTheCapIsRefusedNamingTheCap)
{
    const QByteArray member = archives::gzip(QByteArray(4096, 'a'));
    EXPECT_EQ(revenue::gunzip::decompress(member, 4096), QByteArray(4096, 'a'));
    try {
        revenue::gunzip::decompress(member, 4095);
        ADD_FAILURE() << "decoded past the cap";
    } catch (const GunzipError& e) {
        EXPECT_EQ(e.kind(), Kind::tooLarge);
    }
    EXPECT_EQ(revenue::kReportDecodeLimit, qsizetype(512) << 20);
    EXPECT_EQ(GunzipError(Kind::tooLarge).description(),
              QStringLiteral("tooLarge: a report may decode to at most 512 MiB"));
}

TEST(GunzipTest, ErrorsReadAsTheirCaseNames)
{
    EXPECT_EQ(GunzipError(Kind::invalidData).description(), QStringLiteral("invalidData"));
    EXPECT_EQ(GunzipError(Kind::decompressionFailed).description(), QStringLiteral("decompressionFailed"));
}

} // namespace
