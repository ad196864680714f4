#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Raw deflate (RFC 1951, no zlib or gzip framing) decoded with zlib, for the gzip and ZIP readers of the
// report files. The whole stream is decoded to its end into a buffer that grows as needed, never into a
// buffer sized from a guess: a guess too small would cut a long report without a word.
namespace compression {

// The most bytes one stream may decode to; past it the stream counts as too large.
constexpr qsizetype kInflateLimit = qsizetype(2) << 30;

struct Inflated {
    enum class Status {
        complete,   // the stream's final block was reached
        truncated,  // the input ended before the final block
        corrupt,    // the bytes are not a deflate stream
        tooLarge,   // the output would pass the limit
    };
    Status status = Status::corrupt;
    QByteArray bytes;        // the decoded bytes; only meaningful when complete
    qsizetype consumed = 0;  // input bytes the stream took, up to and including its final block
};

// Decodes the deflate stream at the start of `input`; bytes after the stream's end are left unread.
// `sizeHint` is the expected output size (0 when unknown); it only sizes the first allocation.
Inflated inflateRaw(QByteArrayView input, qsizetype sizeHint = 0, qsizetype limit = kInflateLimit);

} // namespace compression
