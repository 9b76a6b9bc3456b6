/*
 * Turns PNG and JPEG bytes into tightly packed 8-bit RGBA, and writes such pictures back as PNG.
 * Loading a file checks its size, reads it whole and passes it to the decoder, which picks the
 * format by the leading bytes, not by the file name. Both formats read the dimensions from the
 * header and check them against the limits before any pixel memory is allocated. Failures come
 * back as false with a text in the error argument.
 */
#include "engine/render/ImageDecoder.h"

#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <fstream>

namespace sky {

namespace {

// The length is tested first because the signature comparison reads 8 bytes.
bool isPng(const std::uint8_t* b, std::size_t n) { return n >= 8 && png_sig_cmp(b, 0, 8) == 0; }
bool isJpeg(const std::uint8_t* b, std::size_t n) { return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

bool decodePng(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& error, const ImageLimits& lim) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes, size)) {
        error = std::string("damaged PNG: ") + img.message;
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > static_cast<png_uint_32>(lim.maxSide) ||
        img.height > static_cast<png_uint_32>(lim.maxSide)) {
        error = "PNG of " + std::to_string(img.width) + "x" + std::to_string(img.height) + " is larger than " +
                std::to_string(lim.maxSide) + " pixels a side";
        png_image_free(&img);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the bytes from it: 4 a pixel here, so
    // 10x10 needs 400. libpng converts palette, grey or 16-bit sources to this layout.
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
    // The row stride of 0 means rows follow each other without padding, as Picture expects.
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("damaged PNG: ") + img.message;
        png_image_free(&img);
        return false;
    }
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba = std::move(pixels);
    return true;
}

// mgr has to stay the first member: libjpeg hands back only a pointer to it, and jpegFail casts
// that to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that its error_exit never returns, so this jumps back to the setjmp in
// decodeJpegInto. The message is formatted first, while the decoder state it is built from still
// exists.
void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    e->mgr.format_message(cinfo, e->message);
    std::longjmp(e->jump, 1);
}
// Drops warnings and trace output, so a picture libjpeg can recover from still decodes, without
// printing to stderr.
void jpegQuiet(j_common_ptr, int) {}

enum class JpegStatus { Ok, Damaged, TooLarge };

// Kept free of objects with destructors between setjmp and the decoder
// calls, so a longjmp out of libjpeg skips nothing. `message` holds
// JMSG_LENGTH_MAX bytes.
JpegStatus decodeJpegInto(const std::uint8_t* bytes, std::size_t size, int maxSide, std::uint8_t** rgb, int& w,
                          int& h, char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // Fills in every default handler, so the two replacements below must come after it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.message[0] = 0;
    *rgb = nullptr;
    // Reached a second time when jpegFail jumps. The pixel pointer lives in the caller, not in a
    // local changed after setjmp, so its value can be relied on here and the buffer freed; it is
    // null if the failure came before the allocation.
    if (setjmp(err.jump)) {
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        std::free(*rgb);
        *rgb = nullptr;
        return JpegStatus::Damaged;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > static_cast<unsigned>(maxSide) ||
        cinfo.image_height > static_cast<unsigned>(maxSide)) {
        w = static_cast<int>(cinfo.image_width);
        h = static_cast<int>(cinfo.image_height);
        // No pixels have been allocated yet, so the decoder is all there is to release; w and h go
        // back for the error text.
        jpeg_destroy_decompress(&cinfo);
        return JpegStatus::TooLarge;
    }
    // Greyscale and YCbCr sources come out as three bytes a pixel. A colour space libjpeg cannot
    // convert to RGB ends in jpegFail and is reported as damaged.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    w = static_cast<int>(cinfo.output_width);
    h = static_cast<int>(cinfo.output_height);
    *rgb = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * 3));
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline moves on as rows are read, so each lands behind the last: at width 100,
        // row 2 starts at byte 600.
        JSAMPROW row = *rgb + static_cast<std::size_t>(cinfo.output_scanline) * w * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return JpegStatus::Ok;
}

// Widens the RGB from decodeJpegInto to RGBA. Only the Ok case leaves a buffer to free here; the
// other two return with rgb null.
bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& error, const ImageLimits& lim) {
    std::uint8_t* rgb = nullptr;
    int w = 0, h = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    switch (decodeJpegInto(bytes, size, lim.maxSide, &rgb, w, h, message)) {
        case JpegStatus::Ok: break;
        case JpegStatus::Damaged: error = std::string("damaged JPEG: ") + message; return false;
        case JpegStatus::TooLarge:
            error = "JPEG of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
                    std::to_string(lim.maxSide) + " pixels a side";
            return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // JPEG has no alpha, so each pixel becomes opaque: pixel 2 goes from bytes 6 to 8 into bytes 8
    // to 10, with 255 at byte 11.
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        out.rgba[i * 4 + 0] = rgb[i * 3 + 0];
        out.rgba[i * 4 + 1] = rgb[i * 3 + 1];
        out.rgba[i * 4 + 2] = rgb[i * 3 + 2];
        out.rgba[i * 4 + 3] = 255;
    }
    std::free(rgb);
    return true;
}

}  // namespace

bool ImageDecoder::decode(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& error,
                          const ImageLimits& limits) {
    // Cleared first, so a failed decode leaves an empty picture and not the previous one; the
    // format decoders fill it only once they have succeeded.
    out = Picture{};
    if (!bytes || size == 0) {
        error = "empty picture";
        return false;
    }
    if (size > limits.maxBytes) {
        error = "picture of " + std::to_string(size) + " bytes is over the limit of " + std::to_string(limits.maxBytes);
        return false;
    }
    if (isPng(bytes, size)) return decodePng(bytes, size, out, error, limits);
    if (isJpeg(bytes, size)) return decodeJpeg(bytes, size, out, error, limits);
    error = "not a PNG or JPEG picture";
    return false;
}

bool ImageDecoder::load(const std::string& path, Picture& out, std::string& error, const ImageLimits& limits) {
    // Opened at the end so that tellg gives the file size, which is checked before memory is taken
    // for it; seekg then goes back to the start for the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    const auto size = static_cast<std::size_t>(in.tellg());
    if (size > limits.maxBytes) {
        error = path + ": picture of " + std::to_string(size) + " bytes is over the limit of " +
                std::to_string(limits.maxBytes);
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!decode(bytes, out, error, limits)) {
        // decode knows nothing of the file, so the path is put in front of its message here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ImageDecoder::writePng(const std::string& path, const Picture& image, std::string& error) {
    // libpng reads width * height * 4 bytes without knowing the vector's length, so a shorter one
    // is refused: 2x2 needs 16. The cast makes the product size_t, beyond the range of int.
    if (!(image.width > 0 && image.height > 0) || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "nothing to write";
        return false;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        error = path + ": cannot write the PNG: " + img.message;
        return false;
    }
    return true;
}

}  // namespace sky
