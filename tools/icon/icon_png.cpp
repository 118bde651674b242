/*
 * Encodes a square RGBA image as a PNG file through libpng's simplified API.
 */
#include <png.h>

#include "icon.h"

bool writeIconPng(const IconImage& image, const char* path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.edge);
  png.height = static_cast<png_uint_32>(image.edge);
  png.format = PNG_FORMAT_RGBA;
  // Stride 0 tells libpng the rows are packed, edge * 4 bytes each.
  return png_image_write_to_file(&png, path, 0, image.rgba.data(), 0, nullptr) != 0;
}
