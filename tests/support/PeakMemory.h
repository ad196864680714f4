#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <malloc.h>

namespace testsupport {

// A field of /proc/self/status in kilobytes ("VmRSS:" now resident, "VmHWM:" the most since the mark was reset);
// -1 when it cannot be read.
inline qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The most resident memory above the level before while `work` runs, in kilobytes: freed memory is given back
// and the kernel's high-water mark is reset first. -1 when the mark cannot be reset.
inline qint64 peakKilobytes(const std::function<void()>& work)
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const qint64 before = statusKilobytes("VmRSS:");
    work();
    return statusKilobytes("VmHWM:") - before;
}

} // namespace testsupport
