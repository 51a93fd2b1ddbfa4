#include "render/png_reader.h"

#include "platform/render/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Checksums, MatchPublishedCheckValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);
    // Running sums continue where a previous call stopped.
    const auto* d = reinterpret_cast<const uint8_t*>(digits.data());
    EXPECT_EQ(Crc32(d + 4, 5, Crc32(d, 4)), 0xCBF43926u);
}

TEST(PngWriter, RoundTripsPixelsAcrossSizes) {
    struct Case {
        int width, height;
    };
    // 1 x 1, one odd row, and one large enough to need several stored blocks of 65535 bytes.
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
    std::string error;
    EXPECT_FALSE(WritePng("/nonexistent-dir/shot.png", 1, 1, {1, 2, 3}, error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

} // namespace
} // namespace engine
