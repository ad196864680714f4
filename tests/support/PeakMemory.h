#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator interface. g++ ships its runtime without the header that declares these.
extern "C" {
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
}
#endif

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

#if defined(__SANITIZE_ADDRESS__)
namespace heap {
// Bytes handed out by the sanitizer's allocator since the hooks went in, and the most at once since the last mark.
// The hooks run inside malloc and free, on any thread: they only add to atomics.
inline std::atomic<qint64> live{0};
inline std::atomic<qint64> peak{0};

inline void onMalloc(const volatile void*, std::size_t size)
{
    const qint64 now = live.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 most = peak.load(std::memory_order_relaxed);
    while (now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
}

inline void onFree(const volatile void* p)
{
    // Called before the block is released, so the allocator still knows its size.
    live.fetch_sub(qint64(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

inline bool hooked()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}
} // namespace heap
#endif

// The most memory above the level before that is in use while `work` runs, in kilobytes. A check that cannot
// measure must not pass, so where this process cannot measure it the program stops here, saying why.
//
// Under the address sanitizer that is the heap its allocator hands out: it keeps freed blocks mapped for a while,
// so resident memory there says little of what the code frees. Elsewhere it is resident memory: freed memory is
// given back and the kernel's high-water mark is reset first.
inline qint64 peakKilobytes(const std::function<void()>& work)
{
#if defined(__SANITIZE_ADDRESS__)
    if (!heap::hooked())
        qFatal("Memory cannot be measured here: the sanitizer's allocator took no hooks.");
    const qint64 before = heap::live.load();
    heap::peak.store(before);
    work();
    return (heap::peak.load() - before) / 1024;
#else
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        qFatal("Memory cannot be measured here: the high-water mark of resident memory cannot be reset (%s).",
               qPrintable(clear.errorString()));
    clear.close();
    const qint64 before = statusKilobytes("VmRSS:");
    work();
    const qint64 most = statusKilobytes("VmHWM:");
    if (before < 0 || most < 0)
        qFatal("Memory cannot be measured here: /proc/self/status gives no resident memory.");
    return most - before;
#endif
}

} // namespace testsupport
