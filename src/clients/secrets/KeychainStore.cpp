/*
 * Keeps named secrets as entries of one property-list file and goes back to that file on each read
 * and write. Reads funnel through readValue, which takes the lock, loads the whole dictionary and
 * picks one entry; contains and string only interpret its result. Writing loads the same
 * dictionary under the same lock, changes one entry, checks that the new bytes decode to an equal
 * dictionary and then replaces the file. An unreadable file is logged and gives a reader nothing,
 * but makes set throw.
 */
#include "clients/secrets/KeychainStore.h"

#include "platform/files/DataDictionaryPlist.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/system/Log.h"
#include "platform/system/Paths.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringEncoder>

namespace {

struct SecretText {
    Q_DECLARE_TR_FUNCTIONS(KeychainStore)
};

// absent and unreadable stay apart because set may start a new file for the first but must not
// write over the second.
enum class Loaded { absent, loaded, unreadable };

// Reads the whole dictionary; `why` explains an unreadable file (for the user) and `detail` adds what only the
// log needs. A file others may read or write is made owner-only first and the log says so.
Loaded load(const QString& path, plistfile::DataDictionary& out, QString& why, QString& detail)
{
    // `out` is left untouched, so set carries on with its empty dictionary and creates a file of
    // one entry.
    if (!QFileInfo::exists(path))
        return Loaded::absent;
    ownerfile::Read read;
    try {
        read = ownerfile::readOwnerOnly(path, plistfile::kMaxFileBytes);
    } catch (const ownerfile::Error& e) {
        why = e.description;
        detail = e.description;
        return Loaded::unreadable;
    }
    if (read.madePrivate) {
        diag::log(QStringLiteral("KeychainStore"),
                  QStringLiteral("%1 could be read or written by other accounts; it was set back to owner-only (0600)")
                      .arg(QDir::toNativeSeparators(path)));
    }
    std::optional<plistfile::DataDictionary> dictionary = plistfile::decode(read.bytes, &detail);
    if (!dictionary) {
        why = SecretText::tr("The credentials file %1 isn't in the correct format.").arg(QDir::toNativeSeparators(path));
        // The decoder's reason goes only into this log text; `why` names just the file, in the
        // user's language.
        detail = QStringLiteral("%1 is left as it is and reads as no credentials: %2")
                     .arg(QDir::toNativeSeparators(path), detail);
        return Loaded::unreadable;
    }
    out = std::move(*dictionary);
    return Loaded::loaded;
}

} // namespace

// These strings are the keys inside the saved file: changing one makes entries already stored
// under the old name unreachable.
QString KeychainStore::entryName(Key key)
{
    switch (key) {
    case Key::ascPrivateKey: return QStringLiteral("ascPrivateKey");
    case Key::ascKeyId: return QStringLiteral("ascKeyId");
    case Key::ascIssuerId: return QStringLiteral("ascIssuerId");
    case Key::openRouterApiKey: return QStringLiteral("openRouterApiKey");
    case Key::playServiceAccountJSON: return QStringLiteral("playServiceAccountJSON");
    }
    return {};
}

KeychainStore& KeychainStore::shared()
{
    static KeychainStore store;
    return store;
}

QString KeychainStore::filePath()
{
    // Without a data folder there is nowhere private to keep secrets; a shared temporary folder is no
    // substitute, so the store then has no file at all.
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty())
        return {};
    return paths::credentialsFile();
}

bool KeychainStore::contains(Key key) const
{
    return readValue(key).has_value();
}

std::optional<QByteArray> KeychainStore::readValue(Key key) const
{
    const QString path = filePath();
    if (path.isEmpty())
        return std::nullopt;
    // Held through complain as well, since that changes m_lastComplaint from a const method.
    QMutexLocker locker(&m_lock);
    plistfile::DataDictionary dictionary;
    QString why;
    QString detail;
    const Loaded loaded = load(path, dictionary, why, detail);
    if (loaded == Loaded::unreadable)
        complain(detail);
    if (loaded != Loaded::loaded)
        return std::nullopt;
    const auto it = dictionary.constFind(entryName(key));
    if (it == dictionary.cend())
        return std::nullopt;
    return *it;
}

// Call with m_lock held. Only the last logged text is compared, so problems A, A, B, A give three
// lines.
void KeychainStore::complain(const QString& detail) const
{
    // Every request reads the file; one line per new problem is enough.
    if (detail == m_lastComplaint)
        return;
    m_lastComplaint = detail;
    diag::log(QStringLiteral("KeychainStore"), detail);
}

std::optional<QString> KeychainStore::string(Key key) const
{
    const std::optional<QByteArray> bytes = readValue(key);
    if (!bytes)
        return std::nullopt;
    return text::strictUtf8(*bytes);
}

void KeychainStore::set(const QString& value, Key key)
{
    // Stateless treats the value as a complete text, so a lone high surrogate at its end is an
    // error at once instead of being held back for a next chunk.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(value);
    // The conversion runs when the encoder's result becomes a QByteArray, so the error state means
    // something only from here on.
    if (encoder.hasError())
        throw KeychainError::encodingFailed();

    const QString path = filePath();
    if (path.isEmpty())
        throw KeychainError::io(
            SecretText::tr("There is no folder for application data: neither XDG_DATA_HOME nor HOME is set."));

    QMutexLocker locker(&m_lock);
    plistfile::DataDictionary dictionary;
    QString why;
    QString detail;
    if (load(path, dictionary, why, detail) == Loaded::unreadable) {
        complain(detail);
        throw KeychainError::io(why);
    }
    dictionary.insert(entryName(key), bytes);
    const QByteArray encoded = plistfile::encodeBinary(dictionary);
    // A file the next read would refuse loses every entry at once (the program then knows no credentials at
    // all), so a write is made only when what it writes reads back as written.
    if (encoded.size() > plistfile::kMaxFileBytes) {
        diag::log(QStringLiteral("KeychainStore"), QStringLiteral("refused to store %1 bytes as %2: the file would "
                                                                  "exceed the size it is read up to")
                                                       .arg(bytes.size())
                                                       .arg(entryName(key)));
        // Whole KiB by integer division: a value of 1536 bytes is shown as 1 KiB, while the log
        // line gives the exact bytes.
        throw KeychainError::io(SecretText::tr("The entry “%1” is too large to store (%2 KiB): the credentials file "
                                               "would grow past %3 KiB, more than it is ever read up to.")
                                    .arg(entryName(key))
                                    .arg(bytes.size() / 1024)
                                    .arg(plistfile::kMaxFileBytes / 1024));
    }
    // decode gives an optional, and an empty one is unequal to any dictionary, so this catches
    // both bytes that don't parse and bytes that parse into something else.
    if (plistfile::decode(encoded) != dictionary)
        throw KeychainError::io(
            SecretText::tr("The entry “%1” could not be stored: the credentials file would not read back as written.")
                .arg(entryName(key)));
    try {
        // On a first save the folder may not exist yet, so it is made before the file is put
        // there.
        ownerfile::makeFolder(QFileInfo(path).path());
        ownerfile::replace(path, encoded);
    } catch (const ownerfile::Error& e) {
        throw KeychainError::io(e.description);
    }
}
