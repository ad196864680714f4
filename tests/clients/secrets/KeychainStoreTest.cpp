#include "clients/secrets/KeychainStore.h"
#include "platform/files/DataDictionaryPlist.h"
#include "platform/system/Paths.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {

using Key = KeychainStore::Key;
using Entries = QMap<QString, QByteArray>;

constexpr Key kAllKeys[] = {Key::ascPrivateKey, Key::ascKeyId, Key::ascIssuerId, Key::openRouterApiKey,
                            Key::playServiceAccountJSON};

// The file as Debian's plistutil reads it: the root dictionary's entries, each value that is <data>.
// A value of another kind is reported under "!<kind>" so a test sees it.
std::optional<Entries> readWithPlistutil(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("xml")});
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    Entries entries;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement())
            return std::nullopt;
        const QByteArray kind = xml.name().toLatin1();
        const QString content = xml.readElementText(QXmlStreamReader::SkipChildElements);
        entries.insert(key, kind == "data" ? QByteArray::fromBase64(content.toLatin1()) : "!" + kind);
    }
    if (xml.hasError())
        return std::nullopt;
    return entries;
}

int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class KeychainStoreTest : public testsupport::IsolatedTest {
protected:
    KeychainStore store;
};

TEST_F(KeychainStoreTest, WithoutAFileNothingIsPresentAndReadsCreateNothing)
{
    for (const Key key : kAllKeys) {
        EXPECT_FALSE(store.contains(key));
        EXPECT_FALSE(store.readValue(key));
        EXPECT_FALSE(store.string(key));
    }
    EXPECT_EQ(KeychainStore::filePath(), home().dataHome() + QStringLiteral("/Quorvix/credentials.plist"));
    EXPECT_FALSE(QFileInfo::exists(paths::appSupportDir()));
}

TEST_F(KeychainStoreTest, WritesABinaryPropertyListOnlyItsOwnerCanRead)
{
    // The most permissive umask must not widen anything.
    const mode_t previousMask = ::umask(0);
    store.set(QStringLiteral("KEY123"), Key::ascKeyId);
    store.set(QStringLiteral("-----BEGIN PRIVATE KEY-----\nabc/+\n-----END PRIVATE KEY-----\n"), Key::ascPrivateKey);
    store.set(QStringLiteral("sk-\u00E9\u20AC"), Key::openRouterApiKey);
    store.set(QStringLiteral("KEY456"), Key::ascKeyId);  // replaces, keeps the others
    ::umask(previousMask);

    const QString path = KeychainStore::filePath();
    EXPECT_TRUE(contentsOf(path).startsWith("bplist00"));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(paths::appSupportDir()), 0700);
    const Entries expected{
        {QStringLiteral("ascKeyId"), "KEY456"},
        {QStringLiteral("ascPrivateKey"), "-----BEGIN PRIVATE KEY-----\nabc/+\n-----END PRIVATE KEY-----\n"},
        {QStringLiteral("openRouterApiKey"), QStringLiteral("sk-\u00E9\u20AC").toUtf8()},
    };
    EXPECT_EQ(readWithPlistutil(path), expected);
    EXPECT_EQ(store.string(Key::openRouterApiKey), QStringLiteral("sk-\u00E9\u20AC"));
    EXPECT_FALSE(store.contains(Key::ascIssuerId));
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(QDir(paths::appSupportDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("credentials.plist")});
}

TEST_F(KeychainStoreTest, AnExistingFileReadableByOthersIsReplacedByAnOwnerOnlyOne)
{
    writeRaw(KeychainStore::filePath(), plistfile::encodeBinary({{QStringLiteral("ascIssuerId"), "ISS"}}));
    ASSERT_EQ(::chmod(QFile::encodeName(KeychainStore::filePath()).constData(), 0644), 0);

    store.set(QStringLiteral("or-key"), Key::openRouterApiKey);

    EXPECT_EQ(modeOf(KeychainStore::filePath()), 0600);
    EXPECT_EQ(store.string(Key::ascIssuerId), QStringLiteral("ISS"));
    EXPECT_EQ(store.string(Key::openRouterApiKey), QStringLiteral("or-key"));
}

TEST_F(KeychainStoreTest, EmptyTextIsPresentAndInvalidUtf8IsPresentButNotText)
{
    store.set(QString(), Key::playServiceAccountJSON);
    EXPECT_TRUE(store.contains(Key::playServiceAccountJSON));
    EXPECT_EQ(store.readValue(Key::playServiceAccountJSON), QByteArray());
    EXPECT_EQ(store.string(Key::playServiceAccountJSON), QString());

    writeRaw(KeychainStore::filePath(), plistfile::encodeBinary({{QStringLiteral("ascKeyId"), "\xff\xfe"}}));
    EXPECT_TRUE(store.contains(Key::ascKeyId));
    EXPECT_EQ(store.readValue(Key::ascKeyId), QByteArray("\xff\xfe"));
    EXPECT_FALSE(store.string(Key::ascKeyId));
}

TEST_F(KeychainStoreTest, ReadsAnXmlPropertyListOfTheSameShape)
{
    writeRaw(KeychainStore::filePath(),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
             "<key>ascIssuerId</key><data>SVNTLTE=</data></dict></plist>\n");
    EXPECT_EQ(store.string(Key::ascIssuerId), QStringLiteral("ISS-1"));
}

TEST_F(KeychainStoreTest, ADamagedFileReadsAsNothingAndIsNeverOverwritten)
{
    const QByteArray good = plistfile::encodeBinary({{QStringLiteral("ascKeyId"), "K"}});
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"not a property list", "hello, world"},
        {"truncated", good.left(good.size() - 9)},
        {"root is an array", "<plist version=\"1.0\"><array><data>SVNT</data></array></plist>"},
        {"a value that is text", "<plist version=\"1.0\"><dict><key>ascKeyId</key><string>K</string></dict></plist>"},
        {"one good entry beside a bad one",
         "<plist version=\"1.0\"><dict><key>ascIssuerId</key><data>SVNT</data>"
         "<key>ascKeyId</key><integer>4</integer></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(KeychainStore::filePath(), c.bytes);
        for (const Key key : kAllKeys)
            EXPECT_FALSE(store.contains(key));
        EXPECT_FALSE(store.string(Key::ascIssuerId));
        try {
            store.set(QStringLiteral("new"), Key::ascKeyId);
            ADD_FAILURE() << "a damaged file must not be overwritten";
        } catch (const KeychainError& e) {
            EXPECT_EQ(e.kind(), KeychainError::Kind::io);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("SecretStore: "))) << e.description().toStdString();
        }
        EXPECT_EQ(contentsOf(KeychainStore::filePath()), c.bytes);
    }
}

// A binary property list whose top object is `depth` arrays, each holding the next: about 900 KB, and a
// recursive reader's end.
QByteArray nestedArrays(int depth)
{
    QByteArray objects;
    QByteArray offsets;
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    for (int i = 0; i < depth; ++i) {
        offsets += bigEndian(quint32(8 + objects.size()));
        objects += i + 1 < depth ? char(0xA1) + bigEndian(quint32(i + 1)) : QByteArray(1, char(0xA0));
    }
    QByteArray trailer(6, '\0');
    trailer += char(4);  // offset width
    trailer += char(4);  // reference width
    trailer += QByteArray(4, '\0') + bigEndian(quint32(depth));
    trailer += QByteArray(8, '\0');  // the top object
    trailer += QByteArray(4, '\0') + bigEndian(quint32(8 + objects.size()));
    return "bplist00" + objects + offsets + trailer;
}

TEST_F(KeychainStoreTest, AFileThatIsNotAFlatDictionaryReadsAsNothingUntouchedAndTheLogSaysWhy)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* why;
    };
    const QByteArray deepXml = "<plist version=\"1.0\">" + QByteArray("<array>").repeated(60'000)
        + QByteArray("</array>").repeated(60'000) + "</plist>";
    const QByteArray valueXml = "<plist version=\"1.0\"><dict><key>ascKeyId</key>"
        + QByteArray("<array>").repeated(50'000) + QByteArray("</array>").repeated(50'000) + "</dict></plist>";
    const Case cases[] = {
        {"nested binary arrays", nestedArrays(100'000), "reads as no credentials: the top level is not a dictionary"},
        {"nested XML arrays", deepXml, "reads as no credentials: the file is not a flat dictionary of data"},
        {"nested arrays as a value", valueXml, "reads as no credentials: the file is not a flat dictionary of data"},
        {"a comment", "<plist><!-- x --><dict/></plist>",
         "reads as no credentials: the file holds comments or instructions a secret store never has"},
        {"too large", QByteArray(2 * 1024 * 1024, ' '), "credentials.plist: File too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(KeychainStore::filePath(), c.bytes);
        testsupport::LogCapture log;
        const KeychainStore fresh;  // one that has said nothing yet
        for (const Key key : kAllKeys)
            EXPECT_FALSE(fresh.contains(key));
        EXPECT_EQ(contentsOf(KeychainStore::filePath()), c.bytes);
        const QStringList lines = log.lines().filter(QRegularExpression(QStringLiteral("no credentials|Couldn't read")));
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();  // once, though read five times
        EXPECT_TRUE(lines.first().contains(QLatin1String(c.why)))
            << lines.first().toStdString();
    }
    EXPECT_GT(nestedArrays(100'000).size(), 850'000);
}

TEST_F(KeychainStoreTest, AFileOthersCanReadOrWriteIsMadeOwnerOnlyWhenReadAndTheLogSaysSo)
{
    for (const int mode : {0644, 0620, 0666, 0604}) {
        SCOPED_TRACE(mode);
        writeRaw(KeychainStore::filePath(), plistfile::encodeBinary({{QStringLiteral("ascKeyId"), "K"}}));
        ASSERT_EQ(::chmod(QFile::encodeName(KeychainStore::filePath()).constData(), mode_t(mode)), 0);
        testsupport::LogCapture log;
        EXPECT_EQ(store.string(Key::ascKeyId), QStringLiteral("K"));
        EXPECT_EQ(modeOf(KeychainStore::filePath()), 0600);
        EXPECT_EQ(log.lines().filter(QStringLiteral("set back to owner-only (0600)")).size(), 1);
        EXPECT_EQ(store.string(Key::ascKeyId), QStringLiteral("K"));  // said once: it is private now
        EXPECT_EQ(log.lines().filter(QStringLiteral("owner-only")).size(), 1);
    }
}

TEST_F(KeychainStoreTest, AFileOfAnotherAccountIsNotUsed)
{
    writeRaw(KeychainStore::filePath(), plistfile::encodeBinary({{QStringLiteral("ascKeyId"), "K"}}));
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another account";
    ASSERT_EQ(::chown(QFile::encodeName(KeychainStore::filePath()).constData(), 65534, 65534), 0);
    testsupport::LogCapture log;
    EXPECT_FALSE(store.contains(Key::ascKeyId));
    EXPECT_EQ(log.lines().filter(QStringLiteral("belongs to another account")).size(), 1);
    EXPECT_THROW(store.set(QStringLiteral("new"), Key::ascKeyId), KeychainError);
}

TEST_F(KeychainStoreTest, TextWithoutAUtf8FormIsRefusedBeforeTheFileIsTouched)
{
    store.set(QStringLiteral("K"), Key::ascKeyId);
    const QByteArray before = contentsOf(KeychainStore::filePath());
    try {
        store.set(QString(QChar(0xD800)), Key::ascKeyId);  // a lone surrogate
        FAIL() << "expected encodingFailed";
    } catch (const KeychainError& e) {
        EXPECT_EQ(e.kind(), KeychainError::Kind::encodingFailed);
        EXPECT_EQ(e.description(), QStringLiteral("SecretStore: failed to encode value"));
    }
    EXPECT_EQ(contentsOf(KeychainStore::filePath()), before);
}

TEST_F(KeychainStoreTest, AWriteThatWouldNotReadBackIsRefusedNamingTheEntry)
{
    store.set(QStringLiteral("KEY123"), Key::ascKeyId);
    store.set(QStringLiteral("-----BEGIN PRIVATE KEY-----\nabc\n-----END PRIVATE KEY-----\n"), Key::ascPrivateKey);
    const QByteArray before = contentsOf(KeychainStore::filePath());
    // Just under the read bound on its own, over it with the entries already there; and far over it.
    for (const qsizetype size : {plistfile::kMaxFileBytes - 64, plistfile::kMaxFileBytes, qsizetype(4 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        try {
            store.set(QString(size, u'k'), Key::playServiceAccountJSON);
            FAIL() << "expected a refusal";
        } catch (const KeychainError& e) {
            EXPECT_EQ(e.kind(), KeychainError::Kind::io);
            EXPECT_TRUE(e.description().startsWith(
                QStringLiteral("SecretStore: The entry “playServiceAccountJSON” is too large to store")))
                << e.description().toStdString();
        }
        EXPECT_EQ(contentsOf(KeychainStore::filePath()), before);
        EXPECT_EQ(store.string(Key::ascKeyId), QStringLiteral("KEY123"));
        EXPECT_TRUE(store.contains(Key::ascPrivateKey));
        EXPECT_FALSE(store.contains(Key::playServiceAccountJSON));
    }
    // What fits is stored and reads back.
    const QString large(256 * 1024, u'j');
    store.set(large, Key::playServiceAccountJSON);
    EXPECT_EQ(store.string(Key::playServiceAccountJSON), large);
    EXPECT_EQ(store.string(Key::ascKeyId), QStringLiteral("KEY123"));
}

TEST_F(KeychainStoreTest, AFolderThatCannotBeMadeIsAClearErrorNotAFallback)
{
    // The data folder lies below a plain file, so it can never exist.
    const QString blocker = home().root() + QStringLiteral("/not-a-folder");
    writeRaw(blocker, "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));

    EXPECT_FALSE(store.contains(Key::ascKeyId));
    try {
        store.set(QStringLiteral("K"), Key::ascKeyId);
        FAIL() << "expected an io error";
    } catch (const KeychainError& e) {
        EXPECT_EQ(e.kind(), KeychainError::Kind::io);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("SecretStore: Couldn't create the folder ")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(blocker)) << e.description().toStdString();
    }
}

TEST_F(KeychainStoreTest, ConcurrentWritersKeepEachOthersEntries)
{
    auto writer = [this](Key key, const QString& prefix) {
        for (int i = 0; i < 40; ++i)
            store.set(prefix + QString::number(i), key);
    };
    std::thread first(writer, Key::ascKeyId, QStringLiteral("k"));
    std::thread second(writer, Key::ascIssuerId, QStringLiteral("i"));
    first.join();
    second.join();

    EXPECT_EQ(store.string(Key::ascKeyId), QStringLiteral("k39"));
    EXPECT_EQ(store.string(Key::ascIssuerId), QStringLiteral("i39"));
}

TEST(KeychainStoreKeyTest, EntryNamesAreTheFileNames)
{
    const QStringList names{QStringLiteral("ascPrivateKey"), QStringLiteral("ascKeyId"), QStringLiteral("ascIssuerId"),
                            QStringLiteral("openRouterApiKey"), QStringLiteral("playServiceAccountJSON")};
    QStringList got;
    for (const Key key : kAllKeys)
        got << KeychainStore::entryName(key);
    EXPECT_EQ(got, names);
}

} // namespace
