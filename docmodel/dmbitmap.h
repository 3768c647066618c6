#pragma once
// Bitmap files (device-independent bitmaps) as pictures arrive from the pictures folder
// and from mail, and the black-and-white error diffusion of printed pictures.
//
//   file header (14 bytes): "BM", uint32 file size, uint32 reserved, uint32 bits offset
//   info header (biSize >= 40): int32 width, height (negative: top-down); uint16 planes,
//     bit count; uint32 compression, image size; int32 x, y resolution; uint32 colours
//     used, important; then 3 uint32 masks for BI_BITFIELDS and the colour table
#include <cstddef>
#include <cstdint>
#include <vector>

#include "docmodel_api.h"

namespace dm {

inline constexpr int kMaxPictureSide = 32767;
// The longest info header taken (the version 5 header), and the most bytes the checks
// read from a file's start: the headers, the masks and a colour table of 256 entries.
inline constexpr uint32_t kMaxInfoHeader = 124;
inline constexpr size_t kBitmapHeadBytes = 14 + kMaxInfoHeader + 12 + 256 * 4;

struct BitmapFileLayout {
  int32_t width = 0, height = 0;  // height as stored
  int bitCount = 0;
  uint32_t colours = 0;           // entries of the colour table
  uint32_t bitsOffset = 0;
  uint64_t imageBytes = 0;        // rows rounded to 4 bytes, times the height
};

// Checks the headers, the colour table and the pixel data of a bitmap file of
// `fileSize` bytes against that size, from `head`, its first min(fileSize,
// kBitmapHeadBytes) bytes: false for anything else than an uncompressed (or bit-field)
// 1, 4, 8, 16, 24 or 32-bit picture of sides 1 to 32,767 whose parts all lie within
// the file.
DOCMODEL_API bool CheckBitmapFile(const uint8_t* head, size_t headBytes, uint64_t fileSize,
                     BitmapFileLayout& layout);

// The checks on the file `name` (code page 1251), read through the platform; false,
// silently, when it cannot be read.
DOCMODEL_API bool CheckBitmapFile(const char* name, BitmapFileLayout& layout);

// Black and white by error diffusion of a 24-bit picture stored bottom-up (blue, green,
// red; rows of 3 * w bytes rounded up to 4): one byte a pixel, 1 white, 0 black, rows
// top-down. Brightness is (r + g + b) / 3; above 16 is white.
DOCMODEL_API std::vector<uint8_t> DiffuseToBlackWhite(const uint8_t* bits, int w, int h);

}  // namespace dm
