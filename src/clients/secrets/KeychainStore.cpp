#include "clients/secrets/KeychainStore.h"

#include "platform/files/DataDictionaryPlist.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/system/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

struct SecretText {
    Q_DECLARE_TR_FUNCTIONS(KeychainStore)
};

enum class Loaded { absent, loaded, unreadable };

// Reads the whole dictionary; `why` explains an unreadable file.
Loaded load(const QString& path, plistfile::DataDictionary& out, QString& why)
{
    QFile file(path);
    if (!QFileInfo(file).exists())
        return Loaded::absent;
    if (!file.open(QIODevice::ReadOnly)) {
        why = SecretText::tr("Couldn't read %1: %2.").arg(QDir::toNativeSeparators(path), file.errorString());
        return Loaded::unreadable;
    }
    std::optional<plistfile::DataDictionary> dictionary = plistfile::decode(file.readAll());
    if (!dictionary) {
        why = SecretText::tr("The credentials file %1 isn't in the correct format.")
                  .arg(QDir::toNativeSeparators(path));
        return Loaded::unreadable;
    }
    out = std::move(*dictionary);
    return Loaded::loaded;
}

} // namespace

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
    QMutexLocker locker(&m_lock);
    plistfile::DataDictionary dictionary;
    QString why;
    if (load(path, dictionary, why) != Loaded::loaded)
        return std::nullopt;
    const auto it = dictionary.constFind(entryName(key));
    if (it == dictionary.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> KeychainStore::string(Key key) const
{
    const std::optional<QByteArray> bytes = readValue(key);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void KeychainStore::set(const QString& value, Key key)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(value);
    if (encoder.hasError())
        throw KeychainError::encodingFailed();

    const QString path = filePath();
    if (path.isEmpty())
        throw KeychainError::io(
            SecretText::tr("There is no folder for application data: neither XDG_DATA_HOME nor HOME is set."));

    QMutexLocker locker(&m_lock);
    plistfile::DataDictionary dictionary;
    QString why;
    if (load(path, dictionary, why) == Loaded::unreadable)
        throw KeychainError::io(why);
    dictionary.insert(entryName(key), bytes);
    try {
        ownerfile::makeFolder(QFileInfo(path).path());
        ownerfile::replace(path, plistfile::encodeBinary(dictionary));
    } catch (const ownerfile::Error& e) {
        throw KeychainError::io(e.description);
    }
}
