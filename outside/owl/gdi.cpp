/*
 * Wraps GDI objects, device-independent bitmaps and device contexts in classes that manage their
 * handles, and converts narrow text to UTF-16 and back at the calls that need it. Constructors
 * that create a drawing object own it, and those that adopt a handle let the caller decide. A TDC
 * remembers the first object it replaced of each kind; the derived destructors put these back
 * while the handle is still valid, then release it in the way it was obtained and clear it. TDib
 * keeps header, colours and pixels in one buffer until GetSection moves the live pixels into a
 * section that GDI can draw on.
 */
#include "owlgdi.h"

#include <cstring>
#include <cstdio>
#include <vector>

#include "wintext.h"

namespace {

// A negative count means up to the terminator and null text gives an empty view. Any other count
// is taken as it is, so the text then needs no terminator.
std::string_view Span(const char* text, int count) {
  if (!text) return {};
  return std::string_view(text, count < 0 ? std::strlen(text) : size_t(count));
}

}  // namespace

// ---- geometry constants ----

const TColor TColor::Black(0, 0, 0), TColor::LtGray(192, 192, 192), TColor::Gray(128, 128, 128),
    TColor::LtRed(255, 0, 0), TColor::LtGreen(0, 255, 0), TColor::LtYellow(255, 255, 0),
    TColor::LtBlue(0, 0, 255), TColor::LtMagenta(255, 0, 255), TColor::LtCyan(0, 255, 255),
    TColor::White(255, 255, 255);
const TColor TColor::SysScrollbar = TColor::Sys(COLOR_SCROLLBAR),
             TColor::SysDesktop = TColor::Sys(COLOR_BACKGROUND),
             TColor::SysActiveCaption = TColor::Sys(COLOR_ACTIVECAPTION),
             TColor::SysInactiveCaption = TColor::Sys(COLOR_INACTIVECAPTION),
             TColor::SysMenu = TColor::Sys(COLOR_MENU), TColor::SysWindow = TColor::Sys(COLOR_WINDOW),
             TColor::SysWindowFrame = TColor::Sys(COLOR_WINDOWFRAME),
             TColor::SysMenuText = TColor::Sys(COLOR_MENUTEXT),
             TColor::SysWindowText = TColor::Sys(COLOR_WINDOWTEXT),
             TColor::SysCaptionText = TColor::Sys(COLOR_CAPTIONTEXT),
             TColor::SysActiveBorder = TColor::Sys(COLOR_ACTIVEBORDER),
             TColor::SysInactiveBorder = TColor::Sys(COLOR_INACTIVEBORDER),
             TColor::SysAppWorkspace = TColor::Sys(COLOR_APPWORKSPACE),
             TColor::SysHighlight = TColor::Sys(COLOR_HIGHLIGHT),
             TColor::SysHighlightText = TColor::Sys(COLOR_HIGHLIGHTTEXT),
             TColor::SysBtnFace = TColor::Sys(COLOR_BTNFACE),
             TColor::SysBtnShadow = TColor::Sys(COLOR_BTNSHADOW),
             TColor::SysGrayText = TColor::Sys(COLOR_GRAYTEXT),
             TColor::SysBtnText = TColor::Sys(COLOR_BTNTEXT),
             TColor::SysInactiveCaptionText = TColor::Sys(COLOR_INACTIVECAPTIONTEXT),
             TColor::SysBtnHighlight = TColor::Sys(COLOR_BTNHIGHLIGHT);

TResId::TResId(const char* name) : Id(0) {
  if (name) Name = win::Wide(name);
}

TResId::TResId(const wchar_t* name) : Id(0) {
  // A pointer with nothing above its low 16 bits is a number made by MAKEINTRESOURCE. This has to
  // be tested first, as reading it as a string would access an invalid address.
  if (IS_INTRESOURCE(name))
    Id = int(reinterpret_cast<ULONG_PTR>(name));
  else
    Name = name;
}

// ---- drawing objects ----

TGdiObject::~TGdiObject() {
  // GDI does not delete a pen or brush that is still selected into a DC, so the DC has to let go
  // of it before this runs.
  if (Handle && ShouldDelete) ::DeleteObject(Handle);
}

// Does not free a handle set earlier, so it suits only an object that holds none yet. A failed
// creation stores null, which the destructor skips.
void TGdiObject::SetHandle(HGDIOBJ handle, bool autoDelete) {
  Handle = handle;
  ShouldDelete = autoDelete;
}

TPen::TPen(TColor color, int width, int style) { SetHandle(::CreatePen(style, width, color), true); }
TPen::TPen(const LOGPEN* logPen) { SetHandle(::CreatePenIndirect(logPen), true); }
TPen::TPen(HPEN handle, bool autoDelete) { SetHandle(handle, autoDelete); }
TPen::TPen(uint32 penStyle, uint32 width, const LOGBRUSH& brush) {
  // No dash array is passed, so penStyle cannot be PS_USERSTYLE.
  SetHandle(::ExtCreatePen(penStyle, width, &brush, 0, nullptr), true);
}
bool TPen::GetObject(LOGPEN& logPen) const {
  return TGdiObject::GetObject(sizeof logPen, &logPen) != 0;
}

TBrush::TBrush(TColor color) { SetHandle(::CreateSolidBrush(color), true); }
TBrush::TBrush(TColor color, int hatchStyle) { SetHandle(::CreateHatchBrush(hatchStyle, color), true); }
TBrush::TBrush(const TBitmap& pattern) { SetHandle(::CreatePatternBrush(pattern), true); }
TBrush::TBrush(const LOGBRUSH* logBrush) { SetHandle(::CreateBrushIndirect(logBrush), true); }
TBrush::TBrush(HBRUSH handle, bool autoDelete) { SetHandle(handle, autoDelete); }
bool TBrush::GetObject(LOGBRUSH& logBrush) const {
  return TGdiObject::GetObject(sizeof logBrush, &logBrush) != 0;
}

TFont::TFont(const char* facename, int height, int width, int escapement, int orientation,
             int weight, uint8 pitchAndFamily, uint8 italic, uint8 underline, uint8 strikeout,
             uint8 charSet, uint8 outputPrecision, uint8 clipPrecision, uint8 quality) {
  std::wstring face = facename ? win::Wide(facename) : std::wstring();
  SetHandle(::CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                          strikeout, charSet, outputPrecision, clipPrecision, quality,
                          pitchAndFamily, face.c_str()),
            true);
}
TFont::TFont(const LOGFONTW* logFont) { SetHandle(::CreateFontIndirectW(logFont), true); }
TFont::TFont(const LOGFONTA* logFont) {
  LOGFONTW w;
  // The two structures have the same layout up to the face name, so the numeric fields are copied
  // as one block and only the name is converted.
  std::memcpy(&w, logFont, offsetof(LOGFONTA, lfFaceName));
  // The length is bounded because a name may fill the array without a terminator.
  std::wstring face = win::Wide(std::string_view(logFont->lfFaceName,
                                                 strnlen(logFont->lfFaceName, LF_FACESIZE)));
  std::memset(w.lfFaceName, 0, sizeof w.lfFaceName);
  // Cuts long names to 31 characters; the zero fill before it supplies the terminator.
  face.copy(w.lfFaceName, LF_FACESIZE - 1);
  SetHandle(::CreateFontIndirectW(&w), true);
}
TFont::TFont(HFONT handle, bool autoDelete) { SetHandle(handle, autoDelete); }
bool TFont::GetObject(LOGFONTW& logFont) const {
  return ::GetObjectW(Handle, sizeof logFont, &logFont) != 0;
}
// The reverse conversion. On failure logFont is left untouched.
bool TFont::GetObject(LOGFONTA& logFont) const {
  LOGFONTW w;
  if (!GetObject(w)) return false;
  std::memcpy(&logFont, &w, offsetof(LOGFONTA, lfFaceName));
  std::string face = win::Narrow(w.lfFaceName);
  std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
  face.copy(logFont.lfFaceName, LF_FACESIZE - 1);
  return true;
}
std::string TFont::GetFaceName() const {
  LOGFONTW w;
  return GetObject(w) ? win::Narrow(w.lfFaceName) : std::string();
}
// Gives the height as it was requested, so a font created with -13 answers -13, not a cell height
// in pixels. 0 stands for failure.
int TFont::GetHeight() const {
  LOGFONTW w;
  return GetObject(w) ? w.lfHeight : 0;
}

TBitmap::TBitmap(int width, int height, uint8 planes, uint8 bitCount, const void* bits) {
  SetHandle(::CreateBitmap(width, height, planes, bitCount, bits), true);
}
// The colour format is that of the bitmap now selected in dc: a fresh memory DC, which holds a
// monochrome one, yields a monochrome bitmap.
TBitmap::TBitmap(const TDC& dc, int width, int height) {
  SetHandle(::CreateCompatibleBitmap(dc, width, height), true);
}
TBitmap::TBitmap(HINSTANCE module, TResId resId) {
  SetHandle(::LoadImageW(module, resId, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR), true);
}
TBitmap::TBitmap(const TDib& dib) {
  HDC screen = ::GetDC(nullptr);
  // Converts to the screen's format, so the result is a copy and later changes to the DIB do not
  // reach it.
  SetHandle(::CreateDIBitmap(screen, &dib.GetInfo()->bmiHeader, CBM_INIT, dib.GetBits(),
                             dib.GetInfo(), DIB_RGB_COLORS),
            true);
  ::ReleaseDC(nullptr, screen);
}
TBitmap::TBitmap(HBITMAP handle, bool autoDelete) { SetHandle(handle, autoDelete); }
bool TBitmap::GetObject(BITMAP& bitmap) const {
  return TGdiObject::GetObject(sizeof bitmap, &bitmap) != 0;
}
// This and the next three ask GDI on each call and answer 0 when there is no valid bitmap.
int TBitmap::Width() const { BITMAP b{}; return GetObject(b) ? b.bmWidth : 0; }
int TBitmap::Height() const { BITMAP b{}; return GetObject(b) ? b.bmHeight : 0; }
int TBitmap::Planes() const { BITMAP b{}; return GetObject(b) ? b.bmPlanes : 0; }
int TBitmap::BitsPixel() const { BITMAP b{}; return GetObject(b) ? b.bmBitsPixel : 0; }

TPalette::TPalette(const LOGPALETTE* logPalette) { SetHandle(::CreatePalette(logPalette), true); }
TPalette::TPalette(const PALETTEENTRY* entries, int count) {
  // LOGPALETTE already contains one entry, so the buffer has a spare one. max keeps the size
  // sensible for a count of 0.
  std::vector<char> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * std::max(count, 1));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(count);
  std::memcpy(lp->palPalEntry, entries, sizeof(PALETTEENTRY) * count);
  SetHandle(::CreatePalette(lp), true);
}
TPalette::TPalette(HPALETTE handle, bool autoDelete) { SetHandle(handle, autoDelete); }
int TPalette::GetNumEntries() const {
  // For a palette GetObject delivers just a WORD holding the number of entries.
  WORD n = 0;
  return TGdiObject::GetObject(sizeof n, &n) ? n : 0;
}
uint TPalette::GetPaletteEntries(uint start, uint count, PALETTEENTRY* entries) const {
  return ::GetPaletteEntries(*this, start, count, entries);
}

// An empty region is still a real handle, so the combining operators can be used on it.
TRegion::TRegion() { SetHandle(::CreateRectRgn(0, 0, 0, 0), true); }
TRegion::TRegion(const TRect& r) { SetHandle(::CreateRectRgnIndirect(&r), true); }
// The TEllipse argument only picks this overload; the ellipse is the one that fits inside r.
TRegion::TRegion(const TRect& r, TEllipse) { SetHandle(::CreateEllipticRgnIndirect(&r), true); }
TRegion::TRegion(const TRect& r, const TSize& corner) {
  SetHandle(::CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner.cx, corner.cy), true);
}
TRegion::TRegion(const POINT* points, int count, int fillMode) {
  SetHandle(::CreatePolygonRgn(points, count, fillMode), true);
}
TRegion::TRegion(HRGN handle, bool autoDelete) { SetHandle(handle, autoDelete); }
TRect TRegion::GetRgnBox() const {
  TRect r;
  ::GetRgnBox(*this, &r);
  return r;
}
TRegion& TRegion::operator+=(const TSize& d) { ::OffsetRgn(*this, d.cx, d.cy); return *this; }
// CombineRgn accepts its target as a source too, so this and the operators below change the region
// in place.
TRegion& TRegion::operator|=(const TRegion& o) { ::CombineRgn(*this, *this, o, RGN_OR); return *this; }
TRegion& TRegion::operator&=(const TRegion& o) { ::CombineRgn(*this, *this, o, RGN_AND); return *this; }
TRegion& TRegion::operator-=(const TRegion& o) { ::CombineRgn(*this, *this, o, RGN_DIFF); return *this; }
TRegion& TRegion::operator^=(const TRegion& o) { ::CombineRgn(*this, *this, o, RGN_XOR); return *this; }

TIcon::TIcon(HINSTANCE module, TResId resId) : ShouldDelete(true) {
  // Without a module the icon is a system one, loaded as shared. Windows owns such icons, and
  // Shared keeps the destructor from destroying them.
  Handle = HICON(::LoadImageW(module, resId, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | (module ? 0 : LR_SHARED)));
  Shared = module == nullptr;
}
TIcon::TIcon(HICON handle, bool autoDelete) : Handle(handle), ShouldDelete(autoDelete) {}
TIcon::TIcon(HINSTANCE module, const char* fileName, int index) : ShouldDelete(true) {
  Handle = ::ExtractIconW(module, win::Wide(fileName ? fileName : "").c_str(), index);
  if (Handle == HICON(1)) Handle = nullptr;  // not an executable or icon file
}
TIcon::~TIcon() {
  if (Handle && ShouldDelete && !Shared) ::DestroyIcon(Handle);
}
TSize TIcon::Size() const {
  ICONINFO info{};
  if (!Handle || !::GetIconInfo(Handle, &info)) return TSize();
  BITMAP b{};
  ::GetObjectW(info.hbmMask, sizeof b, &b);
  // An icon without a colour bitmap stacks two masks in one: a mask of 32 by 64 belongs to an icon
  // of 32 by 32.
  TSize s(b.bmWidth, info.hbmColor ? b.bmHeight : b.bmHeight / 2);
  // GetIconInfo hands out fresh copies of both bitmaps, which would leak if they were not deleted
  // here.
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  return s;
}

// With a null module the cursor is shared by the system and must not be destroyed, so ownership
// follows from module.
TCursor::TCursor(HINSTANCE module, TResId resId) : ShouldDelete(module != nullptr) {
  Handle = HCURSOR(::LoadImageW(module, resId, IMAGE_CURSOR, 0, 0,
                                LR_DEFAULTSIZE | (module ? 0 : LR_SHARED)));
}
TCursor::TCursor(HCURSOR handle, bool autoDelete) : Handle(handle), ShouldDelete(autoDelete) {}
TCursor::~TCursor() {
  if (Handle && ShouldDelete) ::DestroyCursor(Handle);
}

// ---- device-independent bitmaps ----

namespace {

// A biClrUsed of 0 stands for the full table: 256 colours at 8 bits, 16 at 4, and none above 8
// bits.
int ColorCount(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed) return int(h.biClrUsed);
  return h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
}

uint32 ImageSize(const BITMAPINFOHEADER& h) {
  // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
  // units, so 32 bytes. GetPixel uses the same formula.
  uint32 stride = ((uint32(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  // A negative height marks rows stored from the top and counts by its absolute value.
  return stride * uint32(h.biHeight < 0 ? -h.biHeight : h.biHeight);
}

}  // namespace

// Packs header, colour table, bit masks and pixels into one block, so that the start of Data can
// be used as a BITMAPINFO. If given, colors must supply the table and the masks together, and bits
// the whole image.
void TDib::Init(const BITMAPINFOHEADER& header, const void* colors, const void* bits) {
  BITMAPINFOHEADER h = header;
  // Only the basic header was copied, so the size is reset to match; a longer header loses its
  // extra fields.
  h.biSize = sizeof h;
  int ncolors = ColorCount(h);
  // BI_BITFIELDS adds three 4-byte colour masks after the header.
  uint32 extra = (h.biCompression == BI_BITFIELDS) ? 12 : 0;
  // The size can be computed for uncompressed pixels only; for compressed ones the header's own
  // figure is used.
  uint32 image = h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS ? ImageSize(h) : h.biSizeImage;
  h.biSizeImage = image;
  BitsOffset = sizeof h + ncolors * sizeof(RGBQUAD) + extra;
  // The zero fill gives a DIB created without bits blank pixels instead of leftovers.
  Data.assign(BitsOffset + image, '\0');
  std::memcpy(Data.data(), &h, sizeof h);
  if (colors) std::memcpy(Data.data() + sizeof h, colors, ncolors * sizeof(RGBQUAD) + extra);
  if (bits) std::memcpy(Data.data() + BitsOffset, bits, image);
}

TDib::TDib(int width, int height, int bitCount) {
  BITMAPINFOHEADER h{};
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = WORD(bitCount);
  h.biCompression = BI_RGB;
  Init(h, nullptr, nullptr);
  if (bitCount <= 8) {  // a grey ramp until the caller sets colours
    auto* q = GetInfo()->bmiColors;
    int n = NumColors();
    for (int i = 0; i < n; ++i) {
      // Spreads the entries from black to white: with 16 colours, entry 1 is 1 * 255 / 15 = 17 and
      // entry 15 is 255.
      BYTE v = BYTE(n > 1 ? i * 255 / (n - 1) : 0);
      q[i] = RGBQUAD{v, v, v, 0};
    }
  }
}

TDib::TDib(const TBitmap& bitmap, const TPalette* palette) {
  BITMAP b{};
  // The early returns in these constructors leave Data empty, so a failed load shows up as an
  // empty DIB and not as an exception.
  if (!bitmap.GetObject(b)) return;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = b.bmWidth;
  h.biHeight = b.bmHeight;
  h.biPlanes = 1;
  int bits = b.bmBitsPixel * b.bmPlanes;
  // Rounds the depth up to 1, 4 or 8 bits, and takes 24 for anything deeper, so 16-bit and 32-bit
  // bitmaps both become 24-bit.
  h.biBitCount = WORD(bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24);
  h.biCompression = BI_RGB;
  Init(h, nullptr, nullptr);
  HDC screen = ::GetDC(nullptr);
  // Colours of a palette bitmap are resolved through the palette selected in the DC, so it has to
  // be selected and realized before GetDIBits.
  HPALETTE old = palette ? ::SelectPalette(screen, *palette, FALSE) : nullptr;
  if (palette) ::RealizePalette(screen);
  // Fills in the pixels and, for 8 bits or fewer, the colour table too.
  int lines = ::GetDIBits(screen, bitmap, 0, b.bmHeight, GetBits(), GetInfo(), DIB_RGB_COLORS);
  // The former palette goes back before the shared screen DC is released.
  if (old) ::SelectPalette(screen, old, FALSE);
  ::ReleaseDC(nullptr, screen);
  if (lines == 0) Data.clear();
}

TDib::TDib(HINSTANCE module, TResId resId) {
  // A bitmap resource is a DIB without the 14-byte file header, so it starts directly with the
  // info header.
  HRSRC res = ::FindResourceW(module, resId, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  HGLOBAL mem = res ? ::LoadResource(module, res) : nullptr;
  const void* p = mem ? ::LockResource(mem) : nullptr;
  DWORD size = res ? ::SizeofResource(module, res) : 0;
  if (!p || size < sizeof(BITMAPINFOHEADER)) return;
  const auto* h = static_cast<const BITMAPINFOHEADER*>(p);
  // Turns away the older, shorter core header, whose fields are laid out differently.
  if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size) return;
  int ncolors = ColorCount(*h);
  uint32 extra = h->biCompression == BI_BITFIELDS ? 12 : 0;
  const char* base = static_cast<const char*>(p);
  // With no file header to give an offset, the pixels are taken to follow the header, table and
  // masks directly.
  size_t bitsAt = h->biSize + ncolors * sizeof(RGBQUAD) + extra;
  BITMAPINFOHEADER copy = *h;
  uint32 image = copy.biCompression == BI_RGB ? ImageSize(copy) : copy.biSizeImage;
  if (bitsAt + image > size) return;
  Init(copy, base + h->biSize, base + bitsAt);
}

TDib::TDib(const char* fileName) {
  FILE* in = _wfopen(win::FileName(fileName ? fileName : "").c_str(), L"rb");
  if (!in) return;
  std::string file;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) file.append(chunk, n);
  std::fclose(in);
  // A bitmap file needs its 14-byte file header, a full info header and the letters BM.
  if (file.size() < 14 + sizeof(BITMAPINFOHEADER) || file[0] != 'B' || file[1] != 'M') return;
  uint32 offBits;
  // The offset lies at byte 10 of a char buffer, so it is copied out instead of being read through
  // a possibly misaligned pointer.
  std::memcpy(&offBits, file.data() + 10, 4);
  BITMAPINFOHEADER h;
  std::memcpy(&h, file.data() + 14, sizeof h);
  // The width must be positive, while the height may be negative for rows stored from the top, but
  // not 0.
  if (h.biSize < sizeof h || 14 + h.biSize > file.size() || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biWidth > 65535 || h.biHeight > 65535 || h.biHeight < -65535)
    return;
  int ncolors = h.biBitCount <= 8 || h.biClrUsed ? ColorCount(h) : 0;
  if (ncolors > 256) return;
  uint32 extra = h.biCompression == BI_BITFIELDS ? 12 : 0;
  size_t colorsAt = 14 + h.biSize;
  uint32 image = h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS ? ImageSize(h) : h.biSizeImage;
  // The order matters: offBits is known to lie within the file before it is subtracted, so the
  // unsigned difference cannot wrap.
  if (colorsAt + ncolors * 4 + extra > file.size() || offBits > file.size() ||
      image > file.size() - offBits)
    return;
  // Writes down the count found here, so that ColorCount gives Init and later callers the same
  // number.
  h.biClrUsed = ncolors;
  Init(h, file.data() + colorsAt, file.data() + offBits);
}

// The section belongs to the DIB, so a TDibDC drawing on it has to be gone first.
TDib::~TDib() {
  if (Section) ::DeleteObject(Section);
}

// Once a section exists it holds the current pixels, and the copy in Data is out of date.
const void* TDib::GetBits() const {
  if (!Section) return Data.data() + BitsOffset;
  ::GdiFlush();  // drawing may still be batched
  return SectionBits;
}

void* TDib::GetBits() { return const_cast<void*>(static_cast<const TDib*>(this)->GetBits()); }

// Made on the first call and kept; the TDib goes on owning the handle, so callers must not delete
// it. The section takes its colour table from Data at this moment, and later changes in Data do
// not reach it.
HBITMAP TDib::GetSection() {
  if (Section || !IsOK()) return Section;
  DWORD compression = GetInfo()->bmiHeader.biCompression;
  // CreateDIBSection cannot hold run-length or otherwise compressed pixels.
  if (compression != BI_RGB && compression != BI_BITFIELDS) return nullptr;
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, GetInfo(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return nullptr;
  // Carries over what was in the buffer, so pixels set before the switch are kept.
  std::memcpy(bits, Data.data() + BitsOffset, SizeImage());
  Section = section;
  // From here on GetBits returns this memory, so pointers obtained from it earlier refer to the
  // old pixels.
  SectionBits = bits;
  return Section;
}

int TDib::Width() const { return IsOK() ? GetInfo()->bmiHeader.biWidth : 0; }
int TDib::Height() const {
  if (!IsOK()) return 0;
  LONG h = GetInfo()->bmiHeader.biHeight;
  // Hides the row order from callers; GetPixel reads the sign itself.
  return h < 0 ? -h : h;
}
int TDib::BitsPixel() const { return IsOK() ? GetInfo()->bmiHeader.biBitCount : 0; }
int TDib::NumColors() const { return IsOK() ? ColorCount(GetInfo()->bmiHeader) : 0; }
TColor TDib::GetColor(int index) const {
  // Also covers DIBs without a table, where NumColors is 0.
  if (index < 0 || index >= NumColors()) return TColor::Black;
  return TColor(GetInfo()->bmiColors[index]);
}

// y counts from the top whichever way the rows are stored. Points outside, and formats other than
// BI_RGB, give black.
TColor TDib::GetPixel(int x, int y) const {
  if (!IsOK() || x < 0 || y < 0 || x >= Width() || y >= Height()) return TColor::Black;
  const BITMAPINFOHEADER& h = GetInfo()->bmiHeader;
  if (h.biCompression != BI_RGB) return TColor::Black;
  uint32 stride = ((uint32(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  // With a positive height the bottom row comes first: at height 10, y = 0 is stored row 9.
  int row = h.biHeight > 0 ? Height() - 1 - y : y;
  const uint8* line = static_cast<const uint8*>(GetBits()) + stride * row;
  switch (h.biBitCount) {
    // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5.
    case 1: return GetColor((line[x / 8] >> (7 - x % 8)) & 1);
    // An even x takes the high half of the byte and an odd x the low half.
    case 4: return GetColor((line[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8: return GetColor(line[x]);
    case 16: {
      uint16 v = uint16(line[2 * x] | line[2 * x + 1] << 8);
      // Five bits per channel are stretched to eight: 31 becomes 255 and 16 becomes 131.
      return TColor(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    // DIB pixels are stored as blue, green, red, hence the descending offsets.
    case 24: return TColor(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
    case 32: return TColor(line[4 * x + 2], line[4 * x + 1], line[4 * x]);
  }
  return TColor::Black;
}

bool TDib::WriteFile(const char* fileName) const {
  if (!IsOK()) return false;
  FILE* out = _wfopen(win::FileName(fileName ? fileName : "").c_str(), L"wb");
  if (!out) return false;
  // File header: "BM", file size, two reserved words, offset of the bits; little-endian.
  uint32 fileSize = uint32(14 + Data.size());
  uint32 offBits = uint32(14 + BitsOffset);
  unsigned char header[14] = {'B', 'M'};
  for (int i = 0; i < 4; ++i) {
    // Writing byte by byte fixes the order in the file: a size of 0x1234 is stored as 34 12 00 00.
    header[2 + i] = uint8(fileSize >> (8 * i));
    header[10 + i] = uint8(offBits >> (8 * i));
  }
  // Header and colours come from Data, but the pixels go through GetBits, because a section may
  // hold newer ones.
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header &&
            std::fwrite(Data.data(), 1, BitsOffset, out) == BitsOffset &&
            std::fwrite(GetBits(), 1, SizeImage(), out) == SizeImage();
  // fclose stands first so that the file is closed after a failed write too, and an error while
  // flushing counts as failure.
  return std::fclose(out) == 0 && ok;
}

// ---- device contexts ----

TDC::TDC() = default;
// Borrows the handle: selected objects are put back at the end, but the DC itself stays with its
// owner.
TDC::TDC(HDC handle) : Handle(handle), ShouldDelete(false) {}

// Works only for a borrowed handle that is still set; the derived destructors have already
// restored the objects and cleared Handle.
TDC::~TDC() { RestoreObjects(); }

void TDC::Init() {}

namespace {

// Keeps only the first object replaced. After selecting pens A and then B, the original is still
// the one the DC came with and not A.
void Keep(HGDIOBJ& original, HGDIOBJ previous) {
  if (!original) original = previous;
}

}  // namespace

// The DC holds just the handle, so the pen must outlive its selection; the same goes for the other
// objects selected below.
void TDC::SelectObject(const TPen& pen) { Keep(OrgPen, ::SelectObject(Handle, pen.GetHandle())); }
void TDC::SelectObject(const TBrush& brush) { Keep(OrgBrush, ::SelectObject(Handle, brush.GetHandle())); }
void TDC::SelectObject(const TFont& font) { Keep(OrgFont, ::SelectObject(Handle, font.GetHandle())); }
// Palettes need SelectPalette instead of SelectObject. This only selects the palette and does not
// realize it.
void TDC::SelectObject(const TPalette& palette, bool forceBackground) {
  Keep(OrgPalette, ::SelectPalette(Handle, palette, forceBackground));
}
void TDC::SelectObject(const TBitmap& bitmap) { Keep(OrgBitmap, ::SelectObject(Handle, bitmap.GetHandle())); }

void TDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  HGDIOBJ previous = ::SelectObject(Handle, stock);
  // The index does not tell the kind of object, so the handle is asked, and the replaced object is
  // kept in the matching slot.
  switch (::GetObjectType(stock)) {
    case OBJ_PEN: Keep(OrgPen, previous); break;
    case OBJ_BRUSH: Keep(OrgBrush, previous); break;
    case OBJ_FONT: Keep(OrgFont, previous); break;
    case OBJ_PAL: Keep(OrgPalette, previous); break;
  }
}

// Clearing the slot lets the next selection record a new original; the other restore methods work
// alike.
void TDC::RestorePen() { if (OrgPen) { ::SelectObject(Handle, OrgPen); OrgPen = nullptr; } }
void TDC::RestoreBrush() { if (OrgBrush) { ::SelectObject(Handle, OrgBrush); OrgBrush = nullptr; } }
void TDC::RestoreFont() { if (OrgFont) { ::SelectObject(Handle, OrgFont); OrgFont = nullptr; } }
void TDC::RestorePalette() {
  if (OrgPalette) { ::SelectPalette(Handle, HPALETTE(OrgPalette), FALSE); OrgPalette = nullptr; }
}
void TDC::RestoreBitmap() { if (OrgBitmap) { ::SelectObject(Handle, OrgBitmap); OrgBitmap = nullptr; } }
void TDC::RestoreObjects() {
  // A derived destructor that has given up its handle leaves null, and there is then no DC to
  // restore.
  if (!Handle) return;
  RestorePen();
  RestoreBrush();
  RestoreFont();
  RestorePalette();
  RestoreBitmap();
}

TPoint TDC::GetBrushOrg() const { TPoint p; ::GetBrushOrgEx(Handle, &p); return p; }
// Here and in the setters below, old may be null when the former value is not wanted.
bool TDC::SetBrushOrg(const TPoint& o, TPoint* old) { return ::SetBrushOrgEx(Handle, o.x, o.y, old); }
TPoint TDC::GetViewportOrg() const { TPoint p; ::GetViewportOrgEx(Handle, &p); return p; }
bool TDC::SetViewportOrg(const TPoint& o, TPoint* old) { return ::SetViewportOrgEx(Handle, o.x, o.y, old); }
bool TDC::OffsetViewportOrg(const TPoint& d, TPoint* old) { return ::OffsetViewportOrgEx(Handle, d.x, d.y, old); }
TSize TDC::GetViewportExt() const { TSize s; ::GetViewportExtEx(Handle, &s); return s; }
bool TDC::SetViewportExt(const TSize& e, TSize* old) { return ::SetViewportExtEx(Handle, e.cx, e.cy, old); }
TPoint TDC::GetWindowOrg() const { TPoint p; ::GetWindowOrgEx(Handle, &p); return p; }
bool TDC::SetWindowOrg(const TPoint& o, TPoint* old) { return ::SetWindowOrgEx(Handle, o.x, o.y, old); }
bool TDC::OffsetWindowOrg(const TPoint& d, TPoint* old) { return ::OffsetWindowOrgEx(Handle, d.x, d.y, old); }
TSize TDC::GetWindowExt() const { TSize s; ::GetWindowExtEx(Handle, &s); return s; }
bool TDC::SetWindowExt(const TSize& e, TSize* old) { return ::SetWindowExtEx(Handle, e.cx, e.cy, old); }
TPoint TDC::GetCurrentPosition() const { TPoint p; ::GetCurrentPositionEx(Handle, &p); return p; }

int TDC::SetDIBitsToDevice(const TRect& dst, const TPoint& src, uint startScan, uint numScans,
                           const TDib& dib) {
  // Returns 0, as for no lines copied, instead of handing GDI an empty buffer.
  if (!dib.IsOK()) return 0;
  return ::SetDIBitsToDevice(Handle, dst.left, dst.top, dst.Width(), dst.Height(), src.x, src.y,
                             startScan, numScans, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS);
}

int TDC::StretchDIBits(const TRect& dst, const TRect& src, const TDib& dib, uint32 rop) {
  if (!dib.IsOK()) return 0;
  return ::StretchDIBits(Handle, dst.left, dst.top, dst.Width(), dst.Height(), src.left, src.top,
                         src.Width(), src.Height(), dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS, rop);
}

bool TDC::TextOut(int x, int y, const char* text, int count) {
  // count refers to the narrow text; the length passed to GDI is that of the converted string.
  std::wstring w = win::Wide(Span(text, count));
  return ::TextOutW(Handle, x, y, w.c_str(), int(w.size()));
}

bool TDC::ExtTextOut(int x, int y, uint options, const TRect* rect, const char* text, int count,
                     const int* dx) {
  std::wstring w = win::Wide(Span(text, count));
  // dx goes through unchanged, so its entries must match the converted UTF-16 units.
  return ::ExtTextOutW(Handle, x, y, options, rect, w.c_str(), uint(w.size()), dx);
}

int TDC::DrawText(const char* text, int count, const TRect& rect, uint format) {
  // DT_CALCRECT writes to the rectangle; the copy takes that, so this overload gives back only the
  // height.
  TRect r = rect;
  std::wstring w = win::Wide(Span(text, count));
  return ::DrawTextW(Handle, w.c_str(), int(w.size()), &r, format & ~DT_MODIFYSTRING);
}

int TDC::DrawText(const char* text, int count, TRect& rect, uint format) {
  std::wstring w = win::Wide(Span(text, count));
  // Here DT_CALCRECT does reach the caller's rectangle. DT_MODIFYSTRING is masked out, because it
  // would write into the converted temporary and not the caller's text.
  return ::DrawTextW(Handle, w.c_str(), int(w.size()), &rect, format & ~DT_MODIFYSTRING);
}

bool TDC::TabbedTextOut(const TPoint& p, const char* text, int count, int numPositions,
                        const int* positions, int tabOrigin, TSize& size) {
  std::wstring w = win::Wide(Span(text, count));
  LONG r = ::TabbedTextOutW(Handle, p.x, p.y, w.c_str(), int(w.size()), numPositions, positions, tabOrigin);
  // The result packs the width in the low word and the height in the high word, and 0 means
  // failure.
  size = TSize(LOWORD(r), HIWORD(r));
  return r != 0;
}

// Measures with the font selected at the moment, so select the font for drawing first.
TSize TDC::GetTextExtent(const char* text, int count) const {
  std::wstring w = win::Wide(Span(text, count));
  TSize s;
  ::GetTextExtentPoint32W(Handle, w.c_str(), int(w.size()), &s);
  return s;
}

TSize TDC::GetTabbedTextExtent(const char* text, int count, int numPositions,
                               const int* positions) const {
  std::wstring w = win::Wide(Span(text, count));
  DWORD r = ::GetTabbedTextExtentW(Handle, w.c_str(), int(w.size()), numPositions, positions);
  return TSize(LOWORD(r), HIWORD(r));
}

std::string TDC::GetTextFace() const {
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(Handle, LF_FACESIZE, face);
  return win::Narrow(face);
}

// buffer needs lastChar - firstChar + 1 entries: 95 for the codes 32 to 126. After a failure it
// may be partly filled.
bool TDC::GetCharWidth(uint firstChar, uint lastChar, int* buffer) const {
  // Character codes are 1251: measure each through its UTF-16 unit.
  for (uint c = firstChar; c <= lastChar; ++c) {
    char ch = char(c);
    std::wstring w = win::Wide(std::string_view(&ch, 1));
    SIZE s{};
    if (!::GetTextExtentPoint32W(Handle, w.c_str(), 1, &s)) return false;
    buffer[c - firstChar] = s.cx;
  }
  return true;
}

bool TDC::GrayString(const TBrush* brush, const char* text, int count, const TRect& rect) {
  std::wstring w = win::Wide(Span(text, count));
  // With no output function given, GrayString treats its data parameter as a pointer to the
  // string, so the converted text is passed there.
  return ::GrayStringW(Handle, brush ? HBRUSH(*brush) : nullptr, nullptr,
                       reinterpret_cast<LPARAM>(w.c_str()), int(w.size()), rect.left, rect.top,
                       rect.Width(), rect.Height());
}

TCreatedDC::TCreatedDC(const char* driver, const char* device, const char* output,
                       const DEVMODEW* initData) {
  std::wstring d = driver ? win::Wide(driver) : L"", v = device ? win::Wide(device) : L"",
               o = output ? win::Wide(output) : L"";
  // Null and an empty string mean different things to CreateDC, so a null argument is passed on as
  // null. The locals keep the converted strings alive during the call.
  Handle = ::CreateDCW(driver ? d.c_str() : nullptr, device ? v.c_str() : nullptr,
                       output ? o.c_str() : nullptr, initData);
  ShouldDelete = true;
}
TCreatedDC::TCreatedDC(HDC handle, bool autoDelete) {
  Handle = handle;
  ShouldDelete = autoDelete;
}
TCreatedDC::~TCreatedDC() {
  // The original objects must go back before DeleteDC; clearing Handle afterwards stops the base
  // destructor from using it again.
  RestoreObjects();
  if (Handle && ShouldDelete) ::DeleteDC(Handle);
  Handle = nullptr;
}

TIC::TIC(const char* driver, const char* device, const char* output, const DEVMODEW* initData) {
  std::wstring d = driver ? win::Wide(driver) : L"", v = device ? win::Wide(device) : L"",
               o = output ? win::Wide(output) : L"";
  // An information context answers questions about the device but cannot be drawn on.
  Handle = ::CreateICW(driver ? d.c_str() : nullptr, device ? v.c_str() : nullptr,
                       output ? o.c_str() : nullptr, initData);
  ShouldDelete = true;
}

TScreenDC::TScreenDC() { Handle = ::GetDC(nullptr); }
TScreenDC::~TScreenDC() {
  RestoreObjects();
  // A DC from GetDC has to be returned with ReleaseDC and not deleted.
  if (Handle) ::ReleaseDC(nullptr, Handle);
  Handle = nullptr;
}

TMemoryDC::TMemoryDC() : TCreatedDC(::CreateCompatibleDC(nullptr), true) {}
TMemoryDC::TMemoryDC(const TDC& dc) : TCreatedDC(::CreateCompatibleDC(dc), true) {}
TMemoryDC::TMemoryDC(const TBitmap& bitmap) : TCreatedDC(::CreateCompatibleDC(nullptr), true) {
  // A bitmap can be selected into just one DC at a time, so it must not be in use elsewhere while
  // this object lives.
  SelectObject(bitmap);
}
TMemoryDC::TMemoryDC(HDC handle, bool autoDelete) : TCreatedDC(handle, autoDelete) {}

// Draws straight into the DIB's pixels: asking for the section switches the DIB over to it for
// good. The DIB has to outlive this DC.
TDibDC::TDibDC(TDib& dib) : Bitmap(dib.GetSection()) {
  if (Bitmap.IsOK()) {
    SelectObject(Bitmap);
  } else {
    ::DeleteDC(Handle);
    // Without a section there is nothing to draw on; a null handle marks the failure and keeps the
    // base destructor from deleting the DC twice.
    Handle = nullptr;
  }
}

// Covers the whole window with its caption and borders, where TClientDC covers only the client
// area.
TWindowDC::TWindowDC(HWND window) : Wnd(window) { Handle = ::GetWindowDC(window); }
TWindowDC::~TWindowDC() {
  RestoreObjects();
  if (Handle) ::ReleaseDC(Wnd, Handle);
  Handle = nullptr;
}
TClientDC::TClientDC(HWND window) {
  // Kept because ReleaseDC needs the window the DC came from.
  Wnd = window;
  Handle = ::GetDC(window);
}

// Belongs in the handling of WM_PAINT, as BeginPaint validates the update region. Ps has to stay
// unchanged until EndPaint.
TPaintDC::TPaintDC(HWND window) : Wnd(window) { Handle = ::BeginPaint(window, &Ps); }
TPaintDC::~TPaintDC() {
  RestoreObjects();
  ::EndPaint(Wnd, &Ps);
  Handle = nullptr;
}

// Without a file name the metafile is recorded in memory.
TMetaFileDC::TMetaFileDC(const char* fileName) {
  std::wstring f = fileName ? win::Wide(fileName) : L"";
  Handle = ::CreateMetaFileW(fileName ? f.c_str() : nullptr);
}
TMetaFileDC::~TMetaFileDC() {
  // A recording nobody closed is ended and its handle freed here; after Close, Handle is null and
  // the metafile belongs to the caller.
  if (Handle) ::DeleteMetaFile(Close());
}
HMETAFILE TMetaFileDC::Close() {
  // The objects are put back while the DC still exists, since CloseMetaFile ends it. A second
  // Close returns null.
  RestoreObjects();
  HMETAFILE m = Handle ? ::CloseMetaFile(Handle) : nullptr;
  Handle = nullptr;
  return m;
}
