// Pictures from outside: PNG and JPEG decode; damaged, truncated, oversized
// and unknown bytes give an error, never a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>

#include "engine/render/ImageDecoder.h"

namespace sky {
namespace {

// Binary mode keeps the bytes as they are on disk: a PNG signature holds a CR LF pair that text
// mode may translate. A path that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Red runs from 0 in the left column to 255 in the right one, green likewise from top to bottom,
// so a flipped or shifted picture shows in the values. Both sides must be at least 2, because the
// ramps divide by w - 1 and h - 1.
Picture gradient(int w, int h) {
    Picture img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 80;
            // Even columns are half transparent and odd ones opaque, so alpha that is lost or
            // forced to 255 breaks the exact PNG comparison.
            p[3] = static_cast<std::uint8_t>(x % 2 ? 255 : 128);
        }
    return img;
}

// Compresses in memory with libjpeg and drops the alpha, since only three components go in. The
// standard error manager ends the process on a fatal error, so there is no failure result to
// check.
std::vector<std::uint8_t> encodeJpeg(const Picture& img) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the output itself. The pointer and size are
    // final only after jpeg_finish_compress, and the caller must free the buffer.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = img.width;
    c.image_height = img.height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(img.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which both ends this loop and picks the source
    // row.
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < img.width; ++x)
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = img.rgba[(static_cast<std::size_t>(c.next_scanline) * img.width + x) * 4 + k];
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Destroying the compressor does not release the output buffer, so it is copied first and then
    // freed by hand.
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// Gives each test its own directory, named after the test and emptied before it runs, so files
// from an earlier run cannot affect the result. Nothing removes it afterwards.
class ImageDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(SKY_BINARY_DIR) / "render-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    std::filesystem::path dir;
};

TEST_F(ImageDecoderTest, PngRoundTripsExactlyWithAlpha) {
    const Picture src = gradient(37, 21);
    std::string error;
    const std::string path = (dir / "g.png").string();
    ASSERT_TRUE(ImageDecoder::writePng(path, src, error)) << error;
    Picture back;
    ASSERT_TRUE(ImageDecoder::load(path, back, error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 21);
    // PNG is lossless, so every byte must match, alpha included.
    EXPECT_EQ(back.rgba, src.rgba);
}

TEST_F(ImageDecoderTest, JpegDecodesToOpaqueRgbaTopRowFirst) {
    const Picture src = gradient(64, 32);
    const auto bytes = encodeJpeg(src);
    Picture img;
    std::string error;
    ASSERT_TRUE(ImageDecoder::decode(bytes, img, error)) << error;
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 32);
    // The row stride of 64 is fixed here, which is why the size is asserted first.
    auto px = [&](int x, int y, int k) { return static_cast<int>(img.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4 + k]); };
    // JPEG is lossy, so colours may be off by 12. Rows in the wrong order would swap the 0 and 255
    // expected here and on the next line.
    EXPECT_NEAR(px(0, 0, 1), 0, 12);     // green grows downwards
    EXPECT_NEAR(px(0, 31, 1), 255, 12);
    EXPECT_NEAR(px(63, 10, 0), 255, 12);  // red grows rightwards
    EXPECT_EQ(px(5, 5, 3), 255);
}

TEST_F(ImageDecoderTest, BadBytesGiveAClearErrorNotACrash) {
    std::string error;
    const std::string path = (dir / "g.png").string();
    ASSERT_TRUE(ImageDecoder::writePng(path, gradient(50, 50), error));
    const auto png = readFile(path);
    const auto jpg = encodeJpeg(gradient(50, 50));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // A fragment the error message must contain, not the whole text.
        const char* expect;
    };
    // The cuts fall at different depths: half of the PNG, its 8 signature bytes alone, and 40
    // bytes of JPEG, which end before any picture data.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG or JPEG"},
        {"truncated png", std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)), "PNG"},
        {"truncated jpeg", std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 40), "JPEG"},
        {"png header only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8), "PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture img;
        // Cleared so that a message left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(ImageDecoder::decode(c.bytes, img, error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_FALSE(img.valid());
    }
    Picture img;
    EXPECT_FALSE(ImageDecoder::load((dir / "missing.png").string(), img, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// At 300 by 20 only the width exceeds the limit of 256, so one side too long must be enough for a
// refusal, in both formats.
TEST_F(ImageDecoderTest, LimitsRefuseOversizedPictures) {
    std::string error;
    const std::string path = (dir / "big.png").string();
    ASSERT_TRUE(ImageDecoder::writePng(path, gradient(300, 20), error));
    const auto bytes = readFile(path);
    Picture img;
    ImageLimits sides;
    sides.maxSide = 256;
    EXPECT_FALSE(ImageDecoder::decode(bytes, img, error, sides));
    EXPECT_NE(error.find("larger than 256"), std::string::npos) << error;
    EXPECT_FALSE(ImageDecoder::decode(encodeJpeg(gradient(300, 20)), img, error, sides));
    EXPECT_NE(error.find("larger than 256"), std::string::npos) << error;
    ImageLimits bytesLimit;
    // One byte less than the file holds, the tightest limit that must still refuse it.
    bytesLimit.maxBytes = bytes.size() - 1;
    EXPECT_FALSE(ImageDecoder::decode(bytes, img, error, bytesLimit));
    EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
    EXPECT_TRUE(ImageDecoder::decode(bytes, img, error));  // the defaults take it
}

}  // namespace
}  // namespace sky
