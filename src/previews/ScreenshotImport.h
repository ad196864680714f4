#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// Reading screenshot files for the gallery: which files are taken, their bytes exactly as stored on disk and
// their pixel size. Pure and thread-safe, so a worker can read while the main thread keeps serving events.
namespace screenshotimport {

// Store screenshots are a few megabytes; a file above this is skipped like an unreadable one, so a mistaken
// drop of a video or a disk image can neither exhaust memory nor bloat the store.
inline constexpr qint64 kMaxFileBytes = qint64(64) * 1024 * 1024;

struct ReadFile {
    QByteArray bytes;
    QSize pixelSize;  // 0 × 0 when the bytes do not decode as an image
};

// Why a file was not read.
enum class Skip { notTaken, notRegularFile, unreadable, tooLarge };

// PNG, JPEG and HEIC by the file name's extension, in any case ("Shot.PNG" is taken, "shot.gif" is not).
bool acceptsFileName(const QString& path);
// The file's bytes and size; none for a file not taken by name, not a regular file (a FIFO, a device or a
// folder named .png would block the read or never end), unreadable or larger than kMaxFileBytes, and then
// `skipped`, when given, says which of these it was.
std::optional<ReadFile> read(const QString& path, Skip* skipped = nullptr);
// The size in pixels (not points: a 144-dpi file reports its pixels), or none when the bytes do not decode.
std::optional<QSize> pixelSize(const QByteArray& bytes);

} // namespace screenshotimport
