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

// Replaces `path` with `bytes`: a new file beside it, mode 0600 before the first byte is written, flushed
// to disk, then renamed over the old one. On any failure the old file is left as it was and nothing else
// remains. The folder must exist. Throws Error.
void replace(const QString& path, const QByteArray& bytes);

} // namespace ownerfile
