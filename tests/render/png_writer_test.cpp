#include "render/png_reader.h"

#include "platform/render/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(PngWriter, RoundTripsPixelsAcrossSizes) {
    struct Case {
        int width, height;
    };
    // 1 x 1, one odd row, and one large enough to span several compressed blocks.
    for (const Case c : {Case{1, 1}, Case{7, 3}, Case{300, 200}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> rgb(size_t(c.width) * size_t(c.height) * 3);
        for (size_t i = 0; i < rgb.size(); ++i) {
            rgb[i] = uint8_t((i * 37) ^ (i >> 7));
        }
        const testing_png::Image img = testing_png::Decode(EncodePng(c.width, c.height, rgb));
        ASSERT_EQ(img.error, "");
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        EXPECT_EQ(img.rgb, rgb);
    }
}

TEST(PngWriter, ReportsAFileThatCannotBeWritten) {
    // A folder that does not exist fails at the open, a full disk only when the bytes are flushed.
    for (const char* path : {"/nonexistent-dir/shot.png", "/dev/full"}) {
        SCOPED_TRACE(path);
        std::string error;
        std::vector<uint8_t> rgb(64 * 64 * 3, 7);
        EXPECT_FALSE(WritePng(path, 64, 64, rgb, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

} // namespace
} // namespace engine
