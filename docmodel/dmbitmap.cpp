/*
 * Checks that a BMP file's headers agree with its size before its pixels are used, and reduces
 * 24-bit pixels to black and white. The file overload reads only the head and passes it with the
 * full size to the memory overload, which does all the checking. The dithering is separate and
 * trusts its caller for the size of the pixel buffer.
 */
#include "dmbitmap.h"

#include <algorithm>

#include "platform.h"

namespace dm {

namespace {

uint32_t U32(const uint8_t* p) {
  // The top byte is widened before the shift, because shifting it as an int could reach the sign
  // bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr size_t kFileHeader = 14, kInfoHeader = 40;
constexpr uint32_t kRgb = 0, kBitFields = 3;

}  // namespace

bool CheckBitmapFile(const uint8_t* data, size_t headBytes, uint64_t size,
                     BitmapFileLayout& out) {
  // At least 54 bytes must be present, so the fixed fields below can be read without further
  // tests.
  if (!data || headBytes > size || headBytes < kFileHeader + kInfoHeader || data[0] != 'B' ||
      data[1] != 'M')
    return false;
  const uint8_t* info = data + kFileHeader;
  const uint32_t headerSize = U32(info);
  if (headerSize < kInfoHeader || headerSize > kMaxInfoHeader ||
      kFileHeader + headerSize > headBytes)
    return false;
  BitmapFileLayout l;
  l.width = static_cast<int32_t>(U32(info + 4));
  l.height = static_cast<int32_t>(U32(info + 8));
  // A negative height is legal and counts rows by its magnitude; widening first keeps the negation
  // of the smallest int32 from overflowing.
  const int64_t rows = l.height < 0 ? -static_cast<int64_t>(l.height) : l.height;
  if (l.width < 1 || l.width > kMaxPictureSide || rows < 1 || rows > kMaxPictureSide) return false;
  if (U16(info + 12) != 1) return false;
  l.bitCount = U16(info + 14);
  const uint32_t compression = U32(info + 16);
  const int b = l.bitCount;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
  if (compression != kRgb && !(compression == kBitFields && (b == 16 || b == 32))) return false;
  const uint32_t used = U32(info + 32);
  if (b <= 8) {
    const uint32_t most = 1u << b;
    if (used > most) return false;
    // Zero means the full palette: 16 colours at 4 bits.
    l.colours = used ? used : most;
  } else {
    if (used > 256) return false;
    l.colours = used;
  }
  // Masks follow a 40-byte header; larger headers hold them inside.
  const uint64_t masks = compression == kBitFields && headerSize == kInfoHeader ? 12 : 0;
  // With 256 colours and a 40-byte header the table ends at 14 + 40 + 1024 = 1078. It is compared
  // with the file size, not headBytes, so it may extend past the bytes in memory.
  const uint64_t tableEnd = kFileHeader + headerSize + masks + uint64_t{l.colours} * 4;
  l.bitsOffset = U32(data + 10);
  if (tableEnd > size || l.bitsOffset < tableEnd || l.bitsOffset > size)
    return false;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes, stored as 32.
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(l.width)} * b + 31) / 32 * 4;
  l.imageBytes = stride * static_cast<uint64_t>(rows);
  // The offset was checked against size above, so this subtraction cannot wrap. out is written
  // only on success.
  if (l.imageBytes > size - l.bitsOffset) return false;
  out = l;
  return true;
}

bool CheckBitmapFile(const char* name, BitmapFileLayout& layout) {
  APlatform& p = APlatform::Current();
  const APlatform::FileHandle file = p.FileOpen(name ? name : "", APlatform::kFileReadOnly);
  if (file == APlatform::kNoFile) return false;
  const long size = p.FileSeek(file, 0, 2);
  // A failed or empty size gives an empty head, which is refused below after the file is closed.
  std::vector<uint8_t> head(size > 0 ? std::min<size_t>(static_cast<size_t>(size), kBitmapHeadBytes) : 0);
  const long want = static_cast<long>(head.size());
  const bool read = want > 0 && p.FileReadAt(file, 0, head.data(), want) == want;
  p.FileClose(file);
  return read && CheckBitmapFile(head.data(), head.size(), static_cast<uint64_t>(size), layout);
}

std::vector<uint8_t> DiffuseToBlackWhite(const uint8_t* bits, int w, int h) {
  std::vector<uint8_t> white(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0), 0);
  if (!bits || w <= 0 || h <= 0) return white;
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  // One spare entry before the first and after the last pixel of each row.
  std::vector<float> curRow(w + 2, 0.0f), nextRow(w + 2, 0.0f);
  float* cur = curRow.data() + 1;
  float* next = nextRow.data() + 1;
  for (int y = 0; y < h; ++y) {
    // Rows are stored bottom up, so the top row, y = 0, is read last in the buffer.
    const uint8_t* row = bits + (h - 1 - y) * stride;
    for (int x = 0; x < w; ++x)
      cur[x] = (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3 + next[x];
    // The errors from the row above are now in cur, so next is cleared to collect those for the
    // row below.
    for (int x = 0; x <= w; ++x) next[x] = 0.0f;
    const int s = y % 2 == 0 ? 1 : -1;  // serpentine: even rows left to right
    for (int i = 0; i < w; ++i) {
      const int x = s > 0 ? i : w - 1 - i;
      const float v = cur[x];
      float e = v;
      if (v > 16.0f) {
        white[static_cast<size_t>(y) * w + x] = 1;
        e = v - 255.0f;
      }
      // The shares 7, 3, 5 and 1 sixteenths pass on the whole error: a value of 100 turns white
      // and leaves -155, of which about -67.8 goes to the next pixel. Shares crossing an edge land
      // in the spare entries and are never read.
      cur[x + s] += e * 7 / 16;
      next[x - s] += e * 3 / 16;
      next[x] += e * 5 / 16;
      next[x + s] += e / 16;
    }
  }
  return white;
}

}  // namespace dm
