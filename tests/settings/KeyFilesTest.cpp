#include "settings/KeyFile.h"

#include "settings/AscCredentialsSection.h"
#include "settings/CredentialsFixture.h"
#include "settings/PlayAccountSection.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

using settingstest::CredentialsTest;
using testsupport::run;

enum class Via { pick, drop };
enum class Section { appStore, play };

struct FileCase {
    Section section;
    Via via;
    const char* fileName;
    QByteArray bytes;
    const char* message;  // empty: the file is taken
};

const QByteArray kText("-----BEGIN PRIVATE KEY-----\nabc\n-----END PRIVATE KEY-----\n");
const QByteArray kNotUtf8("\xff\xfe\x00k\x00e\x00y", 8);
const QByteArray kTooLarge(keyfile::kMaxBytes + 1, 'k');

// What a key file chosen or dropped on either section gives: the file's text and name, or the section's own
// message with the earlier key left in place.
class KeyFilesTest : public CredentialsTest {
protected:
    void offer(const FileCase& c, const QList<QUrl>& urls = {})
    {
        const QString path = writeFile(QString::fromUtf8(c.fileName), c.bytes);
        const QList<QUrl> dropped = urls.isEmpty() ? QList<QUrl>{QUrl::fromLocalFile(path)} : urls;
        chosenFile = path;
        if (c.section == Section::appStore)
            run(c.via == Via::pick ? controller->appStore().pickP8File() : controller->appStore().handleP8Drop(dropped));
        else
            run(c.via == Via::pick ? controller->play().pickJsonFile() : controller->play().handleJsonDrop(dropped));
    }
    QString keyText(Section section) const
    {
        return section == Section::appStore ? controller->appStore().privateKeyPEM() : controller->play().json();
    }
    QString fileName(Section section) const
    {
        return section == Section::appStore ? controller->appStore().p8Filename() : controller->play().fileName();
    }
    QString message(Section section) const
    {
        return section == Section::appStore ? controller->appStore().verifyStatus().message()
                                             : controller->play().status().message();
    }
};

TEST_F(KeyFilesTest, TakesKeyFilesAndRefusesWhatIsNoKeyFile)
{
    QList<FileCase> cases{
        {Section::appStore, Via::pick, "AuthKey_A1.p8", kText, ""},
        {Section::appStore, Via::drop, "AuthKey_A1.P8", kText, ""},
        {Section::appStore, Via::drop, "key.pem", kText,
         "That looks like a .pem file. The App Store Connect API key file must end in .p8 — re-download it from Users "
         "and Access → Integrations → API keys."},
        {Section::appStore, Via::drop, "AuthKey", kText,
         "That looks like a no extension file. The App Store Connect API key file must end in .p8 — re-download it "
         "from Users and Access → Integrations → API keys."},
        {Section::appStore, Via::drop, "bad.p8", kNotUtf8,
         "Couldn't read this as a .p8 file. Re-download from App Store Connect and try again."},
        {Section::appStore, Via::drop, "huge.p8", kTooLarge,
         "Couldn't read this as a .p8 file. Re-download from App Store Connect and try again."},
        {Section::appStore, Via::pick, "bad.p8", kNotUtf8,
         "Couldn't read this as a .p8 file. Re-download the key from App Store Connect (Users and Access → "
         "Integrations → API keys) and try again."},
        {Section::appStore, Via::pick, "huge.p8", kTooLarge,
         "Couldn't read this as a .p8 file. Re-download the key from App Store Connect (Users and Access → "
         "Integrations → API keys) and try again."},
        {Section::play, Via::pick, "key.json", kText, ""},
        {Section::play, Via::drop, "key.JSON", kText, ""},
        {Section::play, Via::drop, "key.txt", kText,
         "That looks like a .txt file. The Google Play service-account key must end in .json — download it from "
         "Google Cloud Console → IAM & Admin → Service Accounts → Keys."},
        {Section::play, Via::drop, "bad.json", kNotUtf8,
         "Couldn't read JSON: The file “bad.json” couldn't be opened because it isn't UTF-8 text."},
        {Section::play, Via::drop, "huge.json", kTooLarge,
         "Couldn't read JSON: The file “huge.json” is larger than 64 KiB, far too large for a key file."},
        {Section::play, Via::pick, "huge.json", kTooLarge,
         "Couldn't read this file. Make sure it's the JSON key downloaded from Google Cloud Console — not an HTML "
         "page or screenshot."},
    };
    // A file with nothing in it that reads (empty, or white space and invisible characters) holds no key: chosen or
    // dropped, it is refused as the section refuses a file it cannot read, and the earlier key stays.
    QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    blanks.append({"an empty file", QString()});
    for (const testsupport::BlankText& blank : blanks) {
        const QByteArray bytes = blank.text.toUtf8();
        for (const FileCase& read : {cases[6], cases[4], cases[13]})  // .p8 picked and dropped, .json picked
            cases.append({read.section, read.via, read.fileName, bytes, read.message});
        cases.append({Section::play, Via::drop, "key.json", bytes,
                      "Couldn't read JSON: The file “key.json” holds no key: nothing in it reads."});
    }
    for (const FileCase& c : cases) {
        make();
        // A key from earlier, which a refused file must leave as it was.
        controller->appStore().load(QString(), QString(), QStringLiteral("earlier"));
        controller->play().load(QStringLiteral("earlier"));
        offer(c);
        const QString expected = QString::fromUtf8(c.message);
        const QString name = QString::fromUtf8(c.fileName);
        EXPECT_EQ(message(c.section), expected) << c.fileName;
        EXPECT_EQ(keyText(c.section), expected.isEmpty() ? QString::fromUtf8(c.bytes) : QStringLiteral("earlier"))
            << c.fileName;
        EXPECT_EQ(fileName(c.section), expected.isEmpty() ? name : QString()) << c.fileName;
    }
}

TEST_F(KeyFilesTest, OnlyTheFirstDroppedFileCounts)
{
    make();
    const QString key = writeFile(QStringLiteral("AuthKey_B2.p8"), kText);
    offer({Section::appStore, Via::drop, "notes.txt", kText, ""},
          {QUrl::fromLocalFile(files.filePath(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(key)});
    EXPECT_TRUE(message(Section::appStore).startsWith("That looks like a .txt file."));
    EXPECT_TRUE(keyText(Section::appStore).isEmpty());

    run(controller->play().handleJsonDrop({QUrl(QStringLiteral("https://example.com/key.json"))}));
    EXPECT_EQ(message(Section::play), "Couldn't read the dropped file. Try the Choose button instead.");
}

TEST_F(KeyFilesTest, AGoodKeyFileLeavesAnEarlierAppStoreMessageButClearsTheGooglePlayOne)
{
    make();
    offer({Section::appStore, Via::drop, "key.pem", kText, ""});
    offer({Section::appStore, Via::pick, "AuthKey_C3.p8", kText, ""});
    EXPECT_EQ(fileName(Section::appStore), "AuthKey_C3.p8");
    EXPECT_TRUE(message(Section::appStore).startsWith("That looks like a .pem file."));

    offer({Section::play, Via::drop, "key.txt", kText, ""});
    offer({Section::play, Via::pick, "key.json", kText, ""});
    EXPECT_TRUE(controller->play().status().isIdle());

    // Cancelling the chooser changes nothing.
    chosenFile.clear();
    run(controller->appStore().pickP8File());
    EXPECT_EQ(fileName(Section::appStore), "AuthKey_C3.p8");
}

TEST_F(KeyFilesTest, AMebibyteKeyFileIsRefusedAndTheStoredKeysStay)
{
    storeAscCredentials();
    store(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    // Real keys padded to 1 MiB: what they hold would parse, only their size is wrong.
    QByteArray p8 = keys.privateKeyPEM.toUtf8();
    p8 += QByteArray(1024 * 1024 - p8.size(), '\n');
    QByteArray json = google.serviceAccountJson().toUtf8();
    json.insert(1, "\"padding\":\"" + QByteArray(1024 * 1024 - json.size(), 'p') + "\",");
    make();
    controller->loadSavedCredentials();
    offer({Section::appStore, Via::drop, "AuthKey_BIG.p8", p8, ""});
    offer({Section::play, Via::drop, "big.json", json, ""});
    EXPECT_EQ(message(Section::appStore),
              "Couldn't read this as a .p8 file. Re-download from App Store Connect and try again.");
    EXPECT_EQ(message(Section::play),
              "Couldn't read JSON: The file “big.json” is larger than 64 KiB, far too large for a key file.");
    EXPECT_EQ(keyText(Section::appStore), keys.privateKeyPEM);
    EXPECT_EQ(keyText(Section::play), google.serviceAccountJson());

    // Saving now stores what the form still holds: the stored keys, which every read still finds.
    run(controller->appStore().saveAndVerify());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !controller->appStore().isVerifying(); }));
    EXPECT_EQ(stored(KeychainStore::Key::ascPrivateKey), keys.privateKeyPEM);
    EXPECT_EQ(stored(KeychainStore::Key::ascKeyId), keys.keyId);
    EXPECT_EQ(stored(KeychainStore::Key::playServiceAccountJSON), google.serviceAccountJson());
}

TEST(KeyFileText, NamesExtensions)
{
    EXPECT_EQ(keyfile::extension(QStringLiteral("/tmp/AuthKey.P8")), "p8");
    EXPECT_EQ(keyfile::extension(QStringLiteral("/tmp/archive.tar.JSON")), "json");
    EXPECT_EQ(keyfile::describeExtension(keyfile::extension(QStringLiteral("/tmp/AuthKey"))), "no extension");
    EXPECT_EQ(keyfile::describeExtension(QStringLiteral("pem")), ".pem");
}

} // namespace
