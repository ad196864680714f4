/*
 * Reads, creates and replaces files for the current account alone, using POSIX calls for the work
 * and Qt for paths and messages. Reading opens first, then judges and tightens the open descriptor
 * before taking any bytes. Writing fills a temporary file and renames it over the target. The
 * low-level helpers report failure through their result and errno, which the public functions turn
 * into a thrown Error.
 */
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
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not
    // replaced by the reason.
    return Error{QCoreApplication::translate("ownerfile", sentence).arg(QDir::toNativeSeparators(path), reason(error))};
}

// Writes everything, resuming after interruptions and short writes.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // If 4 of 10 bytes were taken, the next call starts at offset 4 with 6 left.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Reads to the end, resuming after interruptions; false on a read error.
bool readAll(int fd, QByteArray& out, qint64 maxBytes)
{
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(chunk, n);
        // Checked here too because the file may grow after the caller's fstat. A file of exactly
        // maxBytes passes; errno is set because the caller builds its message from it.
        if (out.size() > maxBytes) {
            errno = EFBIG;
            return false;
        }
    }
}

} // namespace

Read readOwnerOnly(const QString& path, qint64 maxBytes)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the regular-file test
    // below then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't read %1: %2."), path, errno);
    // Judged on the open file, so the file checked is the file read.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't read %1: %2."), path, errno);
    if (!S_ISREG(info.st_mode))
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't read %1: %2."), path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    if (info.st_uid != ::geteuid()) {
        throw Error{QCoreApplication::translate("ownerfile", "%1 belongs to another account, which could change it; "
                                                             "it was not read.")
                        .arg(QDir::toNativeSeparators(path))};
    }
    if (info.st_size > maxBytes)
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't read %1: %2."), path, EFBIG);
    Read read;
    // Mode 0644 leaves 044 under this mask and is tightened; 0400 leaves 0 and keeps its mode.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
            throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't make %1 private: %2."), path, errno);
        read.madePrivate = true;
    }
    if (!readAll(fd, read.bytes, maxBytes))
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't read %1: %2."), path, errno);
    return read;
}

void makeFolder(const QString& folder)
{
    // With a trailing slash left on, path() would give the folder itself rather than its parent.
    // The recursion ends at an existing folder or at the root, which is its own parent.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        makeFolder(parent);
    // EEXIST is accepted because another process may create the folder after the check above; the
    // test below still refuses a non-folder of that name.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't create the folder %1: %2."), clean, errno);
    if (!QFileInfo(clean).isDir())
        throw failure(QT_TRANSLATE_NOOP("ownerfile", "Couldn't create the folder %1: %2."), clean, ENOTDIR);
}

void replace(const QString& path, const QByteArray& bytes)
{
    // Being in the target's folder keeps the rename within one file system. mkstemp writes the
    // real name over the X's, and the rename and unlink below use it.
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
    // Closed whatever happened before, but the first error is the one kept.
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
