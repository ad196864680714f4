#include "platform/files/OwnerOnlyFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ownerfile {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Error failure(const char* sentence, const QString& path, int error)
{
    return Error{QCoreApplication::translate("ownerfile", sentence).arg(QDir::toNativeSeparators(path), reason(error))};
}

// Writes everything, resuming after interruptions and short writes.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

void makeFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        makeFolder(parent);
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't create the folder %1: %2."), clean, errno);
    if (!QFileInfo(clean).isDir())
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't create the folder %1: %2."), clean, ENOTDIR);
}

void replace(const QString& path, const QByteArray& bytes)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp creates the file with mode 0600 (less under a strict umask); fchmod makes it exactly 0600
    // while it is still empty.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't write %1: %2."), path, errno);
    int error = 0;
    errno = 0;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        error = errno;
    else if (!writeAll(fd, bytes))
        error = errno ? errno : EIO;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't write %1: %2."), path, error);
    }
    // Make the rename itself survive a crash; a failure here loses nothing that was not already written.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace ownerfile
