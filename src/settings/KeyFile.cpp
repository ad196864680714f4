#include "settings/KeyFile.h"

#include "platform/text/Text.h"
#include "settings/CredentialInput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <functional>

namespace keyfile {

namespace {

struct KeyFileText {
    Q_DECLARE_TR_FUNCTIONS(KeyFile)
};

Failure failure(Failure::Problem problem, const QString& reason)
{
    return Failure{problem, reason};
}

} // namespace

Outcome read(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A directory, a pipe or a device is no key file, and reading a pipe could wait for ever.
    if (!info.exists() || !info.isFile())
        return failure(Failure::Problem::unreadable, KeyFileText::tr("“%1” isn't a file that can be read.").arg(name));
    if (info.size() > kMaxBytes)
        return failure(Failure::Problem::tooLarge,
                       KeyFileText::tr("The file “%1” is larger than 64 KiB, far too large for a key file.")
                           .arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Failure::Problem::unreadable,
                       KeyFileText::tr("The file “%1” couldn't be opened: %2.").arg(name, file.errorString()));
    // The size may have changed since it was looked at; never more than the limit is read.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return failure(Failure::Problem::tooLarge,
                       KeyFileText::tr("The file “%1” is larger than 64 KiB, far too large for a key file.")
                           .arg(name));
    std::optional<QString> text = text::strictUtf8(bytes);
    if (!text)
        return failure(Failure::Problem::notText,
                       KeyFileText::tr("The file “%1” couldn't be opened because it isn't UTF-8 text.").arg(name));
    // Empty, or only white space and invisible characters: no key, so it never takes the place of one.
    if (!credentialinput::holdsCredential(*text))
        return failure(Failure::Problem::blank,
                       KeyFileText::tr("The file “%1” holds no key: nothing in it reads.").arg(name));
    return Text{std::move(*text), name};
}

QCoro::Task<Outcome> readInBackground(QString path)
{
    // Named, not temporaries in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    const std::function<Outcome()> work = [path] { return read(path); };
    QFuture<Outcome> future = QtConcurrent::run(work);
    co_return co_await future;
}

QCoro::Task<std::optional<Outcome>> chooseAndRead(CredentialServices::FilePicker pick, KeyFileKind kind)
{
    if (!pick)
        co_return std::nullopt;
    const QString path = co_await pick(kind);
    if (path.isEmpty())
        co_return std::nullopt;
    co_return co_await readInBackground(path);
}

QCoro::Task<Outcome> readDropped(QList<QUrl> urls, QString extension)
{
    const std::optional<QString> path = firstDroppedFile(urls);
    if (!path)
        co_return failure(Failure::Problem::notAFile, KeyFileText::tr("The dropped item is not a file."));
    const QString found = keyfile::extension(*path);
    if (found != extension.toLower())
        co_return failure(Failure::Problem::wrongExtension, describeExtension(found));
    co_return co_await readInBackground(*path);
}

std::optional<QString> firstDroppedFile(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString extension(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

QString describeExtension(const QString& lowerCaseExtension)
{
    if (lowerCaseExtension.isEmpty())
        return KeyFileText::tr("no extension");
    return QStringLiteral(".") + lowerCaseExtension;
}

} // namespace keyfile
