#pragma once

#include <QByteArray>
#include <QString>

// Files that only their owner may read: the secret store. A reader never sees a half-written file, and the
// bytes are never readable by anyone else, not even for a moment.
namespace ownerfile {

// A file operation that failed; `description` is a whole sentence naming the path and the reason.
struct Error {
    QString description;
};

// Creates `folder` and any missing parents, each new one with mode 0700. An existing folder keeps its mode.
// Throws Error.
void makeFolder(const QString& folder);

// A file read by readOwnerOnly. `madePrivate`: other accounts could read or write it, and it was set back to
// mode 0600 before it was read.
struct Read {
    QByteArray bytes;
    bool madePrivate = false;
};

// Reads the whole of `path`, which must exist. A regular file of this account's that others may read or write
// is set back to 0600 first. Throws Error, reading nothing, for a file that belongs to another account, is not
// a regular file, is larger than `maxBytes`, or cannot be made private or read.
Read readOwnerOnly(const QString& path, qint64 maxBytes);

// Replaces `path` with `bytes`: a new file beside it, mode 0600 before the first byte is written, flushed
// to disk, then renamed over the old one. On any failure the old file is left as it was and nothing else
// remains. The folder must exist. Throws Error.
void replace(const QString& path, const QByteArray& bytes);

} // namespace ownerfile
