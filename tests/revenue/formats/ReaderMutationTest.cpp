#include "ReaderFuzzEntries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

constexpr int kMutations = 20000;

QList<QByteArray> seeds(const QString& kind)
{
    QList<QByteArray> found;
    const QDir dir(QStringLiteral(QUORVIX_READER_SEEDS "/") + kind);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            found.append(file.readAll());
    }
    return found;
}

// One to four edits of the kinds that break readers: bit flips, bytes set to edge values, little-endian
// fields set to edge values, insertions, deletions, cuts and repeated chunks.
QByteArray mutate(QByteArray data, QRandomGenerator& random)
{
    static const quint32 kEdges[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    const int edits = 1 + int(random.bounded(4));
    for (int i = 0; i < edits; ++i) {
        const qsizetype size = data.size();
        const qsizetype at = size > 0 ? qsizetype(random.bounded(quint32(size))) : 0;
        switch (random.bounded(7)) {
        case 0:
            if (size > 0)
                data[at] = char(data[at] ^ (1 << random.bounded(8)));
            break;
        case 1:
            if (size > 0)
                data[at] = char(kEdges[random.bounded(5)]);
            break;
        case 2: {
            const quint32 v = kEdges[random.bounded(int(std::size(kEdges)))];
            const int width = random.bounded(2) ? 4 : 2;
            for (int b = 0; b < width && at + b < size; ++b)
                data[at + b] = char(v >> (8 * b));
            break;
        }
        case 3: data.insert(at, char(random.bounded(256))); break;
        case 4:
            if (size > 0)
                data.remove(at, 1 + qsizetype(random.bounded(quint32(std::min<qsizetype>(16, size - at)))));
            break;
        case 5: data.truncate(at); break;
        default: {
            const qsizetype length = std::min<qsizetype>(size - at, 1 + random.bounded(64));
            data.insert(at, data.mid(at, length));
            break;
        }
        }
    }
    return data;
}

void mutateAndFeed(const QString& kind, void (*feed)(QByteArrayView), quint32 seed)
{
    const QList<QByteArray> corpus = seeds(kind);
    ASSERT_FALSE(corpus.isEmpty()) << kind.toStdString();
    QRandomGenerator random(seed);
    for (const QByteArray& s : corpus)
        feed(s);
    for (int i = 0; i < kMutations; ++i)
        feed(mutate(corpus.at(int(random.bounded(quint32(corpus.size())))), random));
}

TEST(ReaderMutationTest, Gunzip) { mutateAndFeed(QStringLiteral("gzip"), &readerfuzz::gunzip, 1); }
TEST(ReaderMutationTest, Zip) { mutateAndFeed(QStringLiteral("zip"), &readerfuzz::zip, 2); }
TEST(ReaderMutationTest, Tsv) { mutateAndFeed(QStringLiteral("tsv"), &readerfuzz::tsv, 3); }
TEST(ReaderMutationTest, Csv) { mutateAndFeed(QStringLiteral("csv"), &readerfuzz::csv, 4); }

} // namespace
