/*
 * Moves RGBA8 pixels between memory and PNG files through libpng's simplified API. Both directions
 * check sizes before touching pixels, and report failure by logging and returning false. Reading
 * goes in two stages, header then pixels, so the size limit applies before the pixel buffer is
 * allocated.
 */
#include "platform/render/image.h"

#include <png.h>

#include "platform/core/log.h"

namespace sw {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // A negative side wraps to a huge value in expected, so the sign tests must stay beside the size
  // comparison. A 2x3 picture needs 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != expected) {
    log::error("writePng " + path + ": " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
               std::to_string(expected) + " bytes of RGBA, got " + std::to_string(rgba.size()));
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  // A negative row stride makes libpng walk the rows from the last one: the bottom-up flip.
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), -width * 4, nullptr)) {
    log::error("writePng " + path + ": " + png.message);
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const Image& image) {
  return writePng(path, image.width, image.height, image.rgba);
}

bool readPng(const std::string& path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    log::error("readPng " + path + ": " + png.message);
    return false;
  }
  // The header alone says how large the picture is: a few bytes may claim gigabytes of pixels.
  if (png.width > kMaxImageSide || png.height > kMaxImageSide) {
    log::error("readPng " + path + ": " + std::to_string(png.width) + "x" + std::to_string(png.height) +
               " pixels is larger than the " + std::to_string(kMaxImageSide) + "x" + std::to_string(kMaxImageSide) +
               " an image may be");
    // The begun read holds libpng state that only finishing or freeing releases.
    png_image_free(&png);
    return false;
  }
  // Set after the header is read, which fills in the file's own format; PNG_IMAGE_SIZE below
  // depends on it.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  int stride = -static_cast<int>(png.width) * 4;
  if (!png_image_finish_read(&png, nullptr, pixels.data(), stride, nullptr)) {
    log::error("readPng " + path + ": " + png.message);
    png_image_free(&png);
    return false;
  }
  // The caller's image changes only once decoding has succeeded.
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba = std::move(pixels);
  return true;
}

}  // namespace sw
