#include "platform/compression/RawInflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace compression {

namespace {

constexpr qsizetype kFirstChunk = 64 * 1024;
// zlib counts in 32-bit unsigned integers; larger spans are fed in pieces.
constexpr qsizetype kMaxStep = qsizetype(UINT_MAX / 2);

struct Stream {
    z_stream z{};
    bool open = false;
    ~Stream()
    {
        if (open)
            inflateEnd(&z);
    }
};

} // namespace

Inflated inflateRaw(QByteArrayView input, qsizetype sizeHint, qsizetype limit)
{
    Inflated result;
    Stream stream;
    if (inflateInit2(&stream.z, -MAX_WBITS) != Z_OK)
        return result;
    stream.open = true;

    QByteArray out;
    // A hint from a file's header is only a hint (it may lie), so it never reserves past the limit.
    out.resize(std::clamp(sizeHint > 0 ? sizeHint : kFirstChunk, qsizetype(1), std::max<qsizetype>(limit, 1)));
    qsizetype written = 0;
    qsizetype readPos = 0;
    for (;;) {
        if (written == out.size()) {
            if (out.size() >= limit) {
                // Full at the limit: one more byte would pass it, unless the stream ends right here.
                char probe = 0;
                stream.z.next_out = reinterpret_cast<Bytef*>(&probe);
                stream.z.avail_out = 1;
                const qsizetype step = std::min(input.size() - readPos, kMaxStep);
                stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + readPos));
                stream.z.avail_in = uInt(step);
                const int rc = inflate(&stream.z, Z_NO_FLUSH);
                readPos += step - qsizetype(stream.z.avail_in);
                if (rc == Z_STREAM_END && stream.z.avail_out == 1) {
                    result.status = Inflated::Status::complete;
                    break;
                }
                result.status = stream.z.avail_out == 0 ? Inflated::Status::tooLarge
                                : rc == Z_DATA_ERROR || rc == Z_NEED_DICT ? Inflated::Status::corrupt
                                                                          : Inflated::Status::truncated;
                return result;
            }
            out.resize(std::min(limit, std::max(out.size() * 2, kFirstChunk)));
        }
        const qsizetype inStep = std::min(input.size() - readPos, kMaxStep);
        const qsizetype outStep = std::min(out.size() - written, kMaxStep);
        stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + readPos));
        stream.z.avail_in = uInt(inStep);
        stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        stream.z.avail_out = uInt(outStep);
        const int rc = inflate(&stream.z, Z_NO_FLUSH);
        readPos += inStep - qsizetype(stream.z.avail_in);
        written += outStep - qsizetype(stream.z.avail_out);
        if (rc == Z_STREAM_END) {
            result.status = Inflated::Status::complete;
            break;
        }
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR) {
            result.status = Inflated::Status::corrupt;
            return result;
        }
        // Room left in the output but no input to fill it: the stream was cut before its final block.
        if (stream.z.avail_out > 0 && readPos == input.size()) {
            result.status = Inflated::Status::truncated;
            return result;
        }
    }
    out.truncate(written);
    result.bytes = std::move(out);
    result.consumed = readPos;
    return result;
}

} // namespace compression
