/*
 * Writes small pictures as PNG files and reads them back, both with the project's own reader and
 * straight through libpng, so that a row flip shared by writer and reader cannot cancel out
 * unnoticed. Refused input is checked by its false result and the captured log text.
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

// The process id in front keeps test processes that run side by side from writing to the same
// file.
std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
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
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> fileOrder(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, fileOrder.data(), 0, nullptr));
  // Byte 0 is the red of the file's first pixel; 10 starts the image's top row. A row takes 3 x 4
  // = 12 bytes, so byte 12 begins the bottom row.
  EXPECT_EQ(fileOrder[0], 10);
  EXPECT_EQ(fileOrder[12], 255);
  std::remove(path.c_str());
}

TEST(Png, BadInputIsRefusedWithThePath) {
  log::Capture capture;
  EXPECT_FALSE(writePng(tempPath("short.png"), 4, 4, std::vector<std::uint8_t>(10)));
  EXPECT_TRUE(capture.contains("short.png")) << capture.text();
  EXPECT_TRUE(capture.contains("needs 64 bytes")) << capture.text();
  Image image;
  EXPECT_FALSE(readPng("/nonexistent/dir/shot.png", image));
  EXPECT_TRUE(capture.contains("/nonexistent/dir/shot.png")) << capture.text();
}

}  // namespace
}  // namespace sw
