#pragma once
// A small 24-bit memory canvas for drawing tests, read back as rows of letters.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "owlgdi.h"

// Colours of the tests and their letters; any other colour reads as '?'.
constexpr COLORREF kBack = RGB(0, 0, 255);  // the canvas before drawing
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kFillColour = RGB(0, 255, 0);

class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), bits_(MakeBits(width, height), true) {
    dc_.SelectObject(bits_);
    TBrush back(kBack);
    dc_.FillRect(TRect(0, 0, width, height), back);
  }
  ~Canvas() { dc_.RestoreObjects(); }
  TDC& dc() { return dc_; }

  // One string per row: '.' canvas, 'R' pen, 'F' fill, 'K' black, 'W' white, 'G' gray,
  // 'L' light gray.
  std::vector<std::string> Rows() {
    static const std::map<COLORREF, char> letters = {
        {kBack, '.'}, {kPen, 'R'}, {kFillColour, 'F'}, {RGB(0, 0, 0), 'K'},
        {RGB(255, 255, 255), 'W'}, {RGB(128, 128, 128), 'G'}, {RGB(192, 192, 192), 'L'}};
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        auto it = letters.find(dc_.GetPixel(x, y));
        row += it == letters.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::string Row(int y) { return Rows()[y]; }
  std::string Column(int x) {
    std::string column;
    for (const std::string& row : Rows()) column += row[x];
    return column;
  }

 private:
  // 32 bits a pixel, whatever the display: colours come back exactly.
  static HBITMAP MakeBits(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  int width_, height_;
  TMemoryDC dc_;
  TBitmap bits_;
};
