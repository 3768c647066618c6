// Drawing the linked-file field: in its window and when the form is printed.
#include <windows.h>

#include <vector>

#include "a_str.h"
#include "owlgdi.h"
#include "vdraw_win.h"
#include "vlinkfile.h"
#include "vlinkshell.h"

namespace {

// "<файл>" in code page 1251: the label of a field without a file.
const char kNoFileLabel[] = "<\xF4\xE0\xE9\xEB>";
constexpr UINT kLabelFormat = DT_CENTER | DT_WORDBREAK;
constexpr COLORREF kPaper = RGB(255, 255, 255);

std::string LowerLabel(const char* path) {
  AString label(LinkLabel(path).c_str());
  label.Lower();
  return label.Val();
}

BITMAPINFO SquareInfo(int c) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = c;
  info.bmiHeader.biHeight = -c;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

COLORREF PixelColour(uint32_t bgra) {
  return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

// The icon drawn on a c x c square of the background, as top-down 32-bit pixels; empty
// when no bitmap can be made.
std::vector<uint32_t> IconPixels(HICON icon, int c, COLORREF background) {
  BITMAPINFO info = SquareInfo(c);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return {};
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  RECT square = {0, 0, c, c};
  FillRect(memory, &square, brush);
  DeleteObject(brush);
  if (icon) DrawIconEx(memory, 0, 0, icon, c, c, 0, nullptr, DI_NORMAL);
  GdiFlush();
  const auto* first = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> pixels(first, first + c * c);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return pixels;
}

// The c x c pixels at (x, y) in the context's units, through the call every driver takes.
void PutSquare(TDC& dc, int x, int y, int c, const std::vector<uint32_t>& pixels) {
  if (pixels.empty()) return;
  const BITMAPINFO info = SquareInfo(c);
  StretchDIBits(dc.GetHDC(), x, y, c, c, 0, 0, c, c, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// The icon at (x, y). A printer's driver takes no icon: there it goes as the pixels of the
// icon on paper white; elsewhere its transparent parts keep what lies beneath.
void DrawOnDevice(TDC& dc, int x, int y, int c, HICON icon) {
  if (!icon) return;
  if (dc.GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER)
    PutSquare(dc, x, y, c, IconPixels(icon, c, kPaper));
  else
    dc.DrawIcon(x, y, icon);
}

// The icon on a c x c square of the background whose other pixels have half their red,
// green and blue.
void DrawDimmed(TDC& dc, int x, int y, int c, HICON icon, COLORREF background) {
  std::vector<uint32_t> pixels = IconPixels(icon, c, background);
  for (uint32_t& p : pixels) {
    if (PixelColour(p) == background) continue;
    p = (((p >> 16) & 0xFF) / 2) << 16 | (((p >> 8) & 0xFF) / 2) << 8 | (p & 0xFF) / 2;
  }
  PutSquare(dc, x, y, c, pixels);
}

}  // namespace

void LinkedFile::Draw(TDC& dc) {
  if (!Info) return;
  const int w = Info->Attr.W, h = Info->Attr.H, c = GetSystemMetrics(SM_CYICON);
  dc.SetBkMode(TRANSPARENT);
  const TRect text(0, c, w, h);
  if (Info->Path.Len()) {
    dc.DrawText(LowerLabel(Info->Path.Val()).c_str(), -1, text, kLabelFormat);
    if (Icon) dc.DrawIcon((w - c) / 2, 0, Icon);
  } else {
    dc.DrawText(kNoFileLabel, -1, text, kLabelFormat);
    DrawDimmed(dc, (w - c) / 2, 0, c, Icon, Info->BkColor);
  }
}

void VLinkedFileInfo::Print(TDC& dc, int, TRect&) {
  SetupInfo();
  const int x = Attr.X, y = Attr.Y, w = Attr.W, h = Attr.H, c = GetSystemMetrics(SM_CYICON);
  VRect around(x - 1, y - 1, x + w + 1, y + h + 1);
  Frame.SetBoundRect(around);
  Frame.Draw(dc, nullptr);
  HICON icon = Path.Len() ? LinkedFile::ObtainIcon(LinkExtension(Path.Val()).c_str(), nullptr,
                                                    nullptr, this)
                          : LinkedFile::NoFileIcon();
  {
    vdraw::Selected font(dc, FontCache ? FontCache->GetHandle() : nullptr);
    dc.SetBkMode(TRANSPARENT);
    const std::string label = Path.Len() ? LowerLabel(Path.Val()) : kNoFileLabel;
    dc.DrawText(label.c_str(), -1, TRect(x, y + c, x + w, y + h), kLabelFormat);
    DrawOnDevice(dc, x + (w - c) / 2, y, c, icon);
  }
  if (icon) DestroyIcon(icon);
}
