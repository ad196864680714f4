#pragma once

#include <QByteArray>

#include <libheif/heif.h>

namespace testsupport {

// A HEIC of the given size: the top half red, the bottom half blue; with `alpha`, the bottom half is half
// transparent. Empty when no HEVC encoder is installed.
inline QByteArray heicBytes(int width, int height, bool alpha = false)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok) {
        heif_image* image = nullptr;
        const int channels = alpha ? 4 : 3;
        heif_image_create(width, height, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* px = plane + y * stride + x * channels;
                px[0] = y < height / 2 ? 220 : 20;
                px[1] = 20;
                px[2] = y < height / 2 ? 20 : 220;
                if (alpha)
                    px[3] = y < height / 2 ? 255 : 128;
            }
        }
        heif_encoder_set_lossy_quality(encoder, 90);
        if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok) {
            heif_writer writer{};
            writer.writer_api_version = 1;
            writer.write = [](heif_context*, const void* data, size_t size, void* out) {
                static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
            };
            heif_context_write(context, &writer, &bytes);
        }
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return bytes;
}

} // namespace testsupport
