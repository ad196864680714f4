#include "platform/compression/RawInflate.h"
#include "support/Archives.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

using compression::Inflated;
using compression::inflateRaw;

QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

TEST(RawInflateTest, DecodesWholeStreamsFarLargerThanTheirHint)
{
    // 8 MiB of one byte deflates to a few KiB: a buffer sized from the input would hold a sliver of it.
    const QByteArray data(8 << 20, 'x');
    const Inflated inflated = inflateRaw(archives::rawDeflate(data), 16);
    ASSERT_EQ(inflated.status, Inflated::Status::complete);
    EXPECT_EQ(inflated.bytes, data);
}

TEST(RawInflateTest, StopsAtTheStreamsEndAndCountsWhatItTook)
{
    const QByteArray stream = archives::rawDeflate(noise(70000, 1));
    const Inflated inflated = inflateRaw(stream + "trailing bytes");
    ASSERT_EQ(inflated.status, Inflated::Status::complete);
    EXPECT_EQ(inflated.bytes, noise(70000, 1));
    EXPECT_EQ(inflated.consumed, stream.size());
}

TEST(RawInflateTest, NamesEachWayAStreamFails)
{
    const QByteArray stream = archives::rawDeflate(noise(100000, 2));
    EXPECT_EQ(inflateRaw(stream.left(stream.size() / 2)).status, Inflated::Status::truncated);
    EXPECT_EQ(inflateRaw(QByteArray()).status, Inflated::Status::truncated);
    EXPECT_EQ(inflateRaw(QByteArray("\xff\xff\xff\xff", 4)).status, Inflated::Status::corrupt);
    EXPECT_EQ(inflateRaw(stream, 0, 99999).status, Inflated::Status::tooLarge);
    // Exactly at the limit is still whole.
    EXPECT_EQ(inflateRaw(stream, 0, 100000).status, Inflated::Status::complete);
}

} // namespace
