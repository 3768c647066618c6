#pragma once
// Test fixtures in the platform's LZ format: the 14-byte header, then LZSS codes over a
// 4096-byte window that starts as spaces with the write position at 4080. A flag byte
// precedes each eight codes (bit set: one literal byte; clear: two bytes giving a window
// position and a length of 3 to 18). Matches are searched greedily, so repeated input
// turns into back-references.
#include <cstdint>
#include <string>
#include <string_view>

inline std::string LzHeader(char lastChar, uint32_t length) {
  std::string out("SZDD\x88\xF0\x27\x33", 8);
  out += 'A';
  out += lastChar;
  for (int i = 0; i < 4; ++i) out += char(length >> (8 * i));
  return out;
}

inline std::string LzCompress(std::string_view data, char lastChar) {
  constexpr size_t kWindow = 4096, kStart = 4080, kMin = 3, kMax = 18;
  std::string out = LzHeader(lastChar, uint32_t(data.size()));
  size_t flagAt = 0;
  int codes = 8;
  for (size_t i = 0; i < data.size();) {
    if (codes == 8) {
      flagAt = out.size();
      out += '\0';
      codes = 0;
    }
    size_t bestLen = 0, bestFrom = 0;
    for (size_t from = i > kWindow - kMax ? i - (kWindow - kMax) : 0; from < i; ++from) {
      size_t len = 0;
      while (len < kMax && i + len < data.size() && data[from + len] == data[i + len]) ++len;
      if (len > bestLen) bestLen = len, bestFrom = from;
    }
    if (bestLen >= kMin) {
      size_t pos = (kStart + bestFrom) % kWindow;
      out += char(pos & 0xFF);
      out += char(((pos >> 4) & 0xF0) | (bestLen - kMin));
      i += bestLen;
    } else {
      out[flagAt] = char(out[flagAt] | (1 << codes));
      out += data[i++];
    }
    ++codes;
  }
  return out;
}
