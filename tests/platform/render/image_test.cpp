/*
 * Tests PNG writing and reading through files in the temporary folder. A few helpers assemble a
 * PNG byte by byte, so a header can claim any size without the pixels existing, while the other
 * tests go through writePng and readPng and cross-check the result with libpng. Refusals are
 * checked by the false return and by the path in the captured log.
 */
#include "platform/render/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"

namespace sw {
namespace {

// The process id in front keeps test processes running at the same time from writing the same
// file.
std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

// Bitwise CRC-32 as PNG chunks use it, low bit first. The term 0u - (crc & 1u) is all ones when
// the low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string bigEndian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers type and data; IEND with no data
// still carries a length of 0 and a checksum.
std::string chunk(const std::string& type, const std::string& data) {
  return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A few dozen bytes that claim a picture of gigabytes: refused from the header, nothing allocated.
TEST(Png, AHeaderClaimingAHugePictureIsRefused) {
  // 30000 x 30000 at four bytes a pixel would be 3.6 GB. The other two are small in total, 8193 x
  // 1 being 32772 bytes, so they are refused for one long side.
  for (const auto& [width, height] : {std::pair{30000u, 30000u}, std::pair{8193u, 1u}, std::pair{1u, 100000u}}) {
    // The explicit length 5 keeps the zero bytes, at which a plain literal would end.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                            chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
    const std::string path = tempPath("huge.png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
    log::Capture capture;
    Image image;
    EXPECT_FALSE(readPng(path, image));
    EXPECT_TRUE(capture.contains(path) && capture.contains("larger than")) << capture.text();
    EXPECT_TRUE(image.rgba.empty());
  }
}

TEST(Png, RoundTripKeepsSizePixelsAndPutsTheBottomRowLast) {
  Image image;
  image.width = 3;
  image.height = 2;
  image.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,  // bottom row
                10,  20, 30, 255, 40, 50,  60, 128, 70, 80, 90,  0};   // top row
  std::string path = tempPath("roundtrip.png");
  ASSERT_TRUE(writePng(path, image));

  Image back;
  ASSERT_TRUE(readPng(path, back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, image.rgba);

  // Read straight through libpng: the file's first row must be the image's top row.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> fileOrder(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, fileOrder.data(), 0, nullptr));
  // A row is 3 pixels of 4 bytes, so byte 0 is the top row's first red (10) and byte 12 the bottom
  // row's (255).
  EXPECT_EQ(fileOrder[0], 10);
  EXPECT_EQ(fileOrder[12], 255);
  std::remove(path.c_str());
}

TEST(Png, BadInputIsRefusedWithThePath) {
  log::Capture capture;
  // 4 x 4 pixels of 4 bytes need 64 bytes, and only 10 are given.
  EXPECT_FALSE(writePng(tempPath("short.png"), 4, 4, std::vector<std::uint8_t>(10)));
  EXPECT_TRUE(capture.contains("short.png")) << capture.text();
  EXPECT_TRUE(capture.contains("needs 64 bytes")) << capture.text();
  Image image;
  EXPECT_FALSE(readPng("/nonexistent/dir/shot.png", image));
  EXPECT_TRUE(capture.contains("/nonexistent/dir/shot.png")) << capture.text();
}

}  // namespace
}  // namespace sw
