/*
 * Wraps Win32 drawing objects and device contexts in C++ classes, where small methods pass
 * straight to the Win32 call of the same name and give back its result, so a failure shows in the
 * return value. A drawing object converts to its typed handle and goes into a context through
 * SelectObject; the context then draws with it until a Restore method puts the earlier object
 * back. The context classes differ in where their handle comes from and how it must be given up.
 * The usual order is to make the objects, make the context, select, draw, restore, and let the
 * objects go last.
 */
#pragma once
// Drawing objects and device contexts. A drawing object owns its handle unless it was
// made from a handle with autoDelete false. Objects made from a missing resource have a
// null handle (IsOK false); drawing with them fails the Win32 way, never crashes.
#include "owlgeom.h"

// The bitmap class takes references to a context and a DIB before either is defined; a reference
// in a declaration needs no more than the name.
class TDC;
class TDib;

// Holds the handle untyped, and the derived classes cast it back in their conversion operators.
// Copying is deleted because two owners of one handle would both delete it.
class OWL_API TGdiObject {
 public:
  // The derived drawing classes here declare no destructor of their own, so giving up the handle
  // rests on this one. Being virtual, it also works through a base pointer.
  virtual ~TGdiObject();
  HGDIOBJ GetHandle() const { return Handle; }
  bool IsOK() const { return Handle != nullptr; }
  // Gives the number of bytes written, 0 on failure. A derived class that declares its own
  // GetObject hides this form, so there it needs the TGdiObject:: prefix.
  int GetObject(int count, void* object) const { return ::GetObjectW(Handle, count, object); }
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;

 protected:
  // Leaves a null handle, so IsOK is false until a derived constructor has worked out its handle
  // and stored it.
  TGdiObject() = default;
  TGdiObject(HGDIOBJ handle, bool autoDelete) : Handle(handle), ShouldDelete(autoDelete) {}
  void SetHandle(HGDIOBJ handle, bool autoDelete);
  HGDIOBJ Handle = nullptr;
  // Ownership is the default here, the reverse of autoDelete = false on the public handle
  // constructors: a handle passed in by a caller stays the caller's unless he says otherwise.
  bool ShouldDelete = true;
};

class OWL_API TPen : public TGdiObject {
 public:
  // GDI's plain pens draw dashed and dotted styles at width 1; wider patterned lines need the
  // extended constructor below.
  TPen(TColor color, int width = 1, int style = PS_SOLID);
  TPen(const LOGPEN* logPen);
  TPen(HPEN handle, bool autoDelete = false);
  // Extended (geometric or cosmetic) pen.
  TPen(uint32 penStyle, uint32 width, const LOGBRUSH& brush);
  // The handle is good for as long as the object owns it. HPEN pen = TPen(color) keeps a dead
  // handle, because the temporary is destroyed at the end of that statement.
  operator HPEN() const { return HPEN(Handle); }
  bool GetObject(LOGPEN& logPen) const;
};

class TBitmap;

class OWL_API TBrush : public TGdiObject {
 public:
  TBrush(TColor color);
  TBrush(TColor color, int hatchStyle);
  TBrush(const TBitmap& pattern);
  TBrush(const LOGBRUSH* logBrush);
  TBrush(HBRUSH handle, bool autoDelete = false);
  operator HBRUSH() const { return HBRUSH(Handle); }
  bool GetObject(LOGBRUSH& logBrush) const;
};

class OWL_API TFont : public TGdiObject {
 public:
  // The order differs from Win32's CreateFont: the face name comes first, and pitchAndFamily
  // follows the weight instead of standing near the end. The trailing arguments are all uint8, so
  // a list copied from a CreateFont call can compile with its values in the wrong places. The
  // Russian character set goes with the 1251 texts that the contexts draw.
  TFont(const char* facename = nullptr, int height = 0, int width = 0, int escapement = 0,
        int orientation = 0, int weight = FW_NORMAL, uint8 pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE,
        uint8 italic = 0, uint8 underline = 0, uint8 strikeout = 0,
        uint8 charSet = RUSSIAN_CHARSET, uint8 outputPrecision = OUT_DEFAULT_PRECIS,
        uint8 clipPrecision = CLIP_DEFAULT_PRECIS, uint8 quality = DEFAULT_QUALITY);
  // A bare nullptr fits several of these constructors equally well and does not compile; TFont()
  // asks for the defaults.
  TFont(const LOGFONTW* logFont);
  // A logical font whose face name is 1251.
  TFont(const LOGFONTA* logFont);
  TFont(HFONT handle, bool autoDelete = false);
  operator HFONT() const { return HFONT(Handle); }
  bool GetObject(LOGFONTW& logFont) const;
  bool GetObject(LOGFONTA& logFont) const;  // face name in 1251
  std::string GetFaceName() const;
  int GetHeight() const;
};

class OWL_API TBitmap : public TGdiObject {
 public:
  // The defaults describe a monochrome bitmap: TBitmap(16, 16) has one bit per pixel. For colour,
  // give the bit count or use the constructor that takes a context.
  TBitmap(int width, int height, uint8 planes = 1, uint8 bitCount = 1, const void* bits = nullptr);
  // Pass a window or screen context for a colour bitmap. A new memory context holds a monochrome
  // bitmap, so a bitmap compatible with it is monochrome too.
  TBitmap(const TDC& dc, int width, int height);  // compatible with the context
  TBitmap(HINSTANCE module, TResId resId);         // null handle when the resource is missing
  TBitmap(const TDib& dib);
  TBitmap(HBITMAP handle, bool autoDelete = false);
  operator HBITMAP() const { return HBITMAP(Handle); }
  bool GetObject(BITMAP& bitmap) const;
  int Width() const;
  int Height() const;
  TSize Size() const { return TSize(Width(), Height()); }
  int Planes() const;
  int BitsPixel() const;
};

class OWL_API TPalette : public TGdiObject {
 public:
  TPalette(const LOGPALETTE* logPalette);
  TPalette(const PALETTEENTRY* entries, int count);
  TPalette(HPALETTE handle, bool autoDelete = false);
  operator HPALETTE() const { return HPALETTE(Handle); }
  int GetNumEntries() const;
  uint GetPaletteEntries(uint start, uint count, PALETTEENTRY* entries) const;
  // The leading :: is needed because the member hides the Win32 function of the same name; *this
  // turns into the HPALETTE through the conversion operator.
  bool ResizePalette(uint entries) { return ::ResizePalette(*this, entries); }
  // Win32 changes just the entries that were marked PC_RESERVED. Pixels already on a palette
  // display change colour without a repaint.
  void AnimatePalette(uint start, uint count, const PALETTEENTRY* entries) {
    ::AnimatePalette(*this, start, count, entries);
  }
  uint GetNearestPaletteIndex(TColor color) const { return ::GetNearestPaletteIndex(*this, color); }
};

class OWL_API TRegion : public TGdiObject {
 public:
  // A one-value tag that tells the elliptic constructor from the rectangular one: TRegion(rect,
  // TRegion::Ellipse) makes the ellipse inside rect.
  enum TEllipse { Ellipse };
  // Differs from a null handle: Win32 calls such as SetRectRgn write into an existing region, so a
  // region to be filled later can start here.
  TRegion();  // empty region
  TRegion(const TRect& rect);
  TRegion(const TRect& rect, TEllipse);
  TRegion(const TRect& rect, const TSize& corner);  // round rectangle
  TRegion(const POINT* points, int count, int fillMode = ALTERNATE);
  TRegion(HRGN handle, bool autoDelete = false);
  operator HRGN() const { return HRGN(Handle); }
  // The right and bottom edges lie outside: a region made from (0, 0, 10, 10) contains (9, 9) but
  // not (10, 10).
  bool Contains(const TPoint& point) const { return ::PtInRegion(*this, point.x, point.y); }
  bool Touches(const TRect& rect) const { return ::RectInRegion(*this, &rect); }
  TRect GetRgnBox() const;
  // Reshapes the existing region, so the handle stays the same and copies of it held elsewhere see
  // the new shape.
  void SetRectRgn(const TRect& rect) { ::SetRectRgn(*this, rect.left, rect.top, rect.right, rect.bottom); }
  TRegion& operator+=(const TSize& delta);
  TRegion& operator|=(const TRegion& other);
  TRegion& operator&=(const TRegion& other);
  TRegion& operator-=(const TRegion& other);
  TRegion& operator^=(const TRegion& other);
  // Equal means the same shape at the same place. An invalid handle on either side also gives
  // false.
  bool operator==(const TRegion& other) const { return ::EqualRgn(*this, other); }
};

// Icons and cursors own their handles unless made from a handle with autoDelete false.
class OWL_API TIcon {
 public:
  TIcon(HINSTANCE module, TResId resId);  // null handle when missing
  TIcon(HICON handle, bool autoDelete = false);
  TIcon(HINSTANCE module, const char* fileName, int index);  // ExtractIcon
  ~TIcon();
  operator HICON() const { return Handle; }
  HICON GetHandle() const { return Handle; }
  bool IsOK() const { return Handle != nullptr; }
  TSize Size() const;
  TIcon(const TIcon&) = delete;
  TIcon& operator=(const TIcon&) = delete;

 private:
  HICON Handle;
  bool ShouldDelete;
  bool Shared = false;
};

// Icons and cursors stand apart from TGdiObject because they are window-manager objects: Win32
// destroys them with DestroyIcon and DestroyCursor, not with DeleteObject.
class OWL_API TCursor {
 public:
  TCursor(HINSTANCE module, TResId resId);  // module 0 with IDC_ values gives system cursors
  TCursor(HCURSOR handle, bool autoDelete = false);
  ~TCursor();
  operator HCURSOR() const { return Handle; }
  HCURSOR GetHandle() const { return Handle; }
  bool IsOK() const { return Handle != nullptr; }
  TCursor(const TCursor&) = delete;
  TCursor& operator=(const TCursor&) = delete;

 private:
  HCURSOR Handle;
  bool ShouldDelete;
};

// A device-independent bitmap held in memory: header, colour table and bits.
class OWL_API TDib {
 public:
  TDib(int width, int height, int bitCount = 24);
  TDib(const TBitmap& bitmap, const TPalette* palette = nullptr);
  TDib(HINSTANCE module, TResId resId);  // IsOK false when missing
  TDib(const char* fileName);             // a .bmp file; IsOK false when unreadable
  ~TDib();
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;
  bool IsOK() const { return !Data.empty(); }
  int Width() const;
  int Height() const;
  TSize Size() const { return TSize(Width(), Height()); }
  int BitsPixel() const;
  int NumColors() const;
  // The header lies at the start of Data, so the pointer lasts until Data is changed. Check IsOK
  // first: an empty Data has no header to read.
  const BITMAPINFO* GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(Data.data()); }
  BITMAPINFO* GetInfo() { return reinterpret_cast<BITMAPINFO*>(Data.data()); }
  // Rows are padded to four bytes, so 5 pixels of 24 bits take 16 bytes and not 15. With a
  // positive height in the header, the first row in memory is the bottom one. Fetch the pointer
  // again after GetSection, which moves the bits out of Data.
  const void* GetBits() const;
  void* GetBits();
  // Everything after the header and colour table counts as bits. With a 40-byte header and 256
  // colours of 4 bytes the offset is 1064; a 10 by 10 image of 8 bits has rows of 12 bytes, so
  // Data holds 1184 bytes and the result is 120.
  uint32 SizeImage() const { return uint32(Data.size() - BitsOffset); }
  TColor GetColor(int index) const;
  // Pixel colour at (x, y), y from the top; for 1 to 8 bits through the colour table.
  TColor GetPixel(int x, int y) const;
  // Writes a .bmp file; false when it cannot be written.
  bool WriteFile(const char* fileName) const;
  // A section bitmap that holds the bits from now on, so that a context can draw into
  // them (TDibDC); 0 for a compressed DIB. Owned by the DIB.
  HBITMAP GetSection();

 private:
  void Init(const BITMAPINFOHEADER& header, const void* colors, const void* bits);
  std::string Data;  // BITMAPINFO followed by the bits (unused once a section holds them)
  // Kept as an offset and not as a pointer, so it stays right when Data moves its storage.
  size_t BitsOffset = 0;
  HBITMAP Section = nullptr;
  // This memory belongs to the section bitmap and goes away with it, so it must not be used or
  // freed apart from Section.
  void* SectionBits = nullptr;
};

// ---- Device contexts ----

class OWL_API TDC {
 public:
  TDC(HDC handle);  // borrowed: not deleted or released
  // Virtual because the derived contexts end differently: some handles are deleted, others are
  // released to a window or closed by EndPaint.
  virtual ~TDC();
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;

  HDC GetHDC() const { return Handle; }
  // Lets a context stand wherever Win32 wants an HDC, as the source contexts do in BitBlt below. A
  // direct Win32 call made this way goes past the virtual methods, and so past what a derived
  // context overrides.
  operator HDC() const { return Handle; }
  bool IsOK() const { return Handle != nullptr; }

  // Virtual where a print-preview context answers for the printer it stands for.
  virtual int SaveDC() const { return ::SaveDC(Handle); }
  // -1 goes back to the latest save. A positive number goes back to that save and drops the later
  // ones: after saves 1 and 2, RestoreDC(1) discards both. The handles kept for the Restore
  // methods are not touched here, so don't let a restored state cross a selection without thought
  // for them.
  virtual bool RestoreDC(int savedIndex = -1) { return ::RestoreDC(Handle, savedIndex); }
  virtual int GetDeviceCaps(int index) const { return ::GetDeviceCaps(Handle, index); }

  // Selecting keeps the original object; Restore* puts it back. Objects must outlive
  // their selection.
  void SelectObject(const TPen& pen);
  void SelectObject(const TBrush& brush);
  void SelectObject(const TFont& font);
  void SelectObject(const TPalette& palette, bool forceBackground = false);
  // GDI takes a bitmap into a memory context, and into one context at a time; a selection
  // elsewhere fails.
  void SelectObject(const TBitmap& bitmap);
  void SelectStockObject(int index);
  void RestorePen();
  void RestoreBrush();
  void RestoreFont();
  void RestorePalette();
  void RestoreBitmap();
  // GDI does not delete a pen, brush or bitmap properly while a context still has it selected, so
  // restore before the selected objects are destroyed.
  void RestoreObjects();
  HGDIOBJ GetCurrentObject(uint type) const { return ::GetCurrentObject(Handle, type); }
  // Follows the selection of a palette: until it is realized, its colours are not mapped into the
  // system palette.
  int RealizePalette() { return ::RealizePalette(Handle); }

  TColor GetBkColor() const { return ::GetBkColor(Handle); }
  TColor SetBkColor(TColor color) { return ::SetBkColor(Handle, color); }
  int GetBkMode() const { return ::GetBkMode(Handle); }
  int SetBkMode(int mode) { return ::SetBkMode(Handle, mode); }
  TColor GetTextColor() const { return ::GetTextColor(Handle); }
  TColor SetTextColor(TColor color) { return ::SetTextColor(Handle, color); }
  uint GetTextAlign() const { return ::GetTextAlign(Handle); }
  uint SetTextAlign(uint flags) { return ::SetTextAlign(Handle, flags); }
  int GetROP2() const { return ::GetROP2(Handle); }
  int SetROP2(int mode) { return ::SetROP2(Handle, mode); }
  // After choosing HALFTONE, set the brush origin again, as Win32 asks, or brushes may come out
  // misaligned.
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(Handle, mode); }
  int SetPolyFillMode(int mode) { return ::SetPolyFillMode(Handle, mode); }
  int SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(Handle, extra); }
  TPoint GetBrushOrg() const;
  bool SetBrushOrg(const TPoint& origin, TPoint* oldOrigin = nullptr);

  // Mapping modes as Win32 gives them.
  virtual int GetMapMode() const { return ::GetMapMode(Handle); }
  virtual int SetMapMode(int mode) { return ::SetMapMode(Handle, mode); }
  virtual TPoint GetViewportOrg() const;
  virtual bool SetViewportOrg(const TPoint& origin, TPoint* oldOrigin = nullptr);
  virtual bool OffsetViewportOrg(const TPoint& delta, TPoint* oldOrigin = nullptr);
  virtual TSize GetViewportExt() const;
  // Extents count in the isotropic and anisotropic modes; the other mapping modes fix them and
  // ignore the call. In MM_ISOTROPIC set the window extent first, since Win32 adjusts the viewport
  // to keep both axes alike.
  virtual bool SetViewportExt(const TSize& extent, TSize* oldExtent = nullptr);
  virtual TPoint GetWindowOrg() const;
  virtual bool SetWindowOrg(const TPoint& origin, TPoint* oldOrigin = nullptr);
  virtual bool OffsetWindowOrg(const TPoint& delta, TPoint* oldOrigin = nullptr);
  virtual TSize GetWindowExt() const;
  virtual bool SetWindowExt(const TSize& extent, TSize* oldExtent = nullptr);
  virtual bool DPtoLP(TPoint* points, int count = 1) const { return ::DPtoLP(Handle, points, count); }
  // Treats the rectangle as two points, (left, top) and (right, bottom), which works while TRect
  // and TPoint hold nothing besides their Win32 fields. It goes through the virtual point form, so
  // an override serves rectangles too. In a mode whose y axis points up, top comes out greater
  // than bottom.
  bool DPtoLP(TRect& rect) const { return DPtoLP(reinterpret_cast<TPoint*>(&rect), 2); }
  virtual bool LPtoDP(TPoint* points, int count = 1) const { return ::LPtoDP(Handle, points, count); }
  bool LPtoDP(TRect& rect) const { return LPtoDP(reinterpret_cast<TPoint*>(&rect), 2); }

  // Clipping.
  int GetClipBox(TRect& rect) const { return ::GetClipBox(Handle, &rect); }
  // Drops the kind of region that Win32 answers; use the form above to tell an empty clip box from
  // a failure.
  TRect GetClipBox() const { TRect r; ::GetClipBox(Handle, &r); return r; }
  // Passes through the virtual form, so an override sees this call as well. GDI clips with a copy,
  // so the region may be destroyed afterwards.
  int SelectClipRgn(const TRegion& region) { return SelectClipRgn(HRGN(region)); }
  // The region is in device units; 0 removes the clip region.
  virtual int SelectClipRgn(HRGN region) { return ::SelectClipRgn(Handle, region); }
  // Takes logical coordinates, unlike SelectClipRgn. It can make the clip region smaller but not
  // larger; to widen it again, save the context before and restore it after.
  int IntersectClipRect(const TRect& rect) {
    return ::IntersectClipRect(Handle, rect.left, rect.top, rect.right, rect.bottom);
  }
  int ExcludeClipRect(const TRect& rect) {
    return ::ExcludeClipRect(Handle, rect.left, rect.top, rect.right, rect.bottom);
  }
  int OffsetClipRgn(const TPoint& delta) { return ::OffsetClipRgn(Handle, delta.x, delta.y); }
  bool PtVisible(const TPoint& point) const { return ::PtVisible(Handle, point.x, point.y); }
  bool RectVisible(const TRect& rect) const { return ::RectVisible(Handle, &rect); }

  // Lines and shapes.
  bool MoveTo(int x, int y) { return ::MoveToEx(Handle, x, y, nullptr); }
  bool MoveTo(const TPoint& point) { return MoveTo(point.x, point.y); }
  bool MoveTo(const TPoint& point, TPoint& oldPoint) { return ::MoveToEx(Handle, point.x, point.y, &oldPoint); }
  TPoint GetCurrentPosition() const;
  // The end point itself is not drawn: MoveTo(0, 0) and LineTo(5, 0) colour x from 0 to 4 with a
  // one-pixel pen.
  bool LineTo(int x, int y) { return ::LineTo(Handle, x, y); }
  bool LineTo(const TPoint& point) { return LineTo(point.x, point.y); }
  bool Polyline(const TPoint* points, int count) { return ::Polyline(Handle, points, count); }
  bool Polygon(const TPoint* points, int count) { return ::Polygon(Handle, points, count); }
  bool PolyPolygon(const TPoint* points, const int* counts, int polygons) {
    return ::PolyPolygon(Handle, points, counts, polygons);
  }
  bool Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(Handle, x1, y1, x2, y2); }
  bool Rectangle(const TRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  // Turns position and size into corners: p (2, 3) with s (10, 5) becomes (2, 3, 12, 8). GDI
  // leaves out the right and bottom edges, so the last column drawn is 11 and the last row 7.
  bool Rectangle(const TPoint& p, const TSize& s) { return Rectangle(p.x, p.y, p.x + s.cx, p.y + s.cy); }
  // The corner is the full width and height of the rounding ellipse, not its radius: (8, 8) rounds
  // with a radius of 4.
  bool RoundRect(const TRect& r, const TPoint& corner) {
    return ::RoundRect(Handle, r.left, r.top, r.right, r.bottom, corner.x, corner.y);
  }
  bool Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(Handle, x1, y1, x2, y2); }
  bool Ellipse(const TRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // The two points need not lie on the curve; they give directions from the centre. The arc runs
  // counterclockwise unless the context's arc direction was changed, and equal points give the
  // whole ellipse.
  bool Arc(const TRect& r, const TPoint& start, const TPoint& end) {
    return ::Arc(Handle, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
  }
  bool Chord(const TRect& r, const TPoint& start, const TPoint& end) {
    return ::Chord(Handle, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
  }
  bool Pie(const TRect& r, const TPoint& start, const TPoint& end) {
    return ::Pie(Handle, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
  }
  // Gives CLR_INVALID for a point outside the clip region.
  TColor GetPixel(int x, int y) const { return ::GetPixel(Handle, x, y); }
  TColor GetPixel(const TPoint& p) const { return GetPixel(p.x, p.y); }
  TColor SetPixel(int x, int y, TColor color) { return ::SetPixel(Handle, x, y, color); }
  TColor SetPixel(const TPoint& p, TColor color) { return SetPixel(p.x, p.y, color); }

  // Areas.
  bool FillRect(const TRect& rect, const TBrush& brush) { return ::FillRect(Handle, &rect, brush); }
  // Besides real brushes this form takes a system colour in Win32's way, as in
  // HBRUSH(COLOR_BTNFACE + 1), which a TBrush should not wrap.
  bool FillRect(const TRect& rect, HBRUSH brush) { return ::FillRect(Handle, &rect, brush); }
  bool FrameRect(const TRect& rect, const TBrush& brush) { return ::FrameRect(Handle, &rect, brush); }
  bool InvertRect(const TRect& rect) { return ::InvertRect(Handle, &rect); }
  // Drawn by exclusive or, so a second call with the same rectangle removes it. Keep the calls
  // paired.
  bool DrawFocusRect(const TRect& rect) { return ::DrawFocusRect(Handle, &rect); }
  // The rectangle is not const because BF_ADJUST in the flags shrinks it to the room inside the
  // edge.
  bool DrawEdge(TRect& rect, uint edge, uint flags) { return ::DrawEdge(Handle, &rect, edge, flags); }
  bool FillRgn(const TRegion& region, const TBrush& brush) { return ::FillRgn(Handle, region, brush); }
  bool FrameRgn(const TRegion& region, const TBrush& brush, const TSize& size) {
    return ::FrameRgn(Handle, region, brush, size.cx, size.cy);
  }
  bool PaintRgn(const TRegion& region) { return ::PaintRgn(Handle, region); }
  bool InvertRgn(const TRegion& region) { return ::InvertRgn(Handle, region); }
  bool FloodFill(const TPoint& point, TColor color) { return ::FloodFill(Handle, point.x, point.y, color); }
  // The type decides what the colour means: the border to stop at with FLOODFILLBORDER, or the
  // colour to be replaced with FLOODFILLSURFACE.
  bool ExtFloodFill(const TPoint& point, TColor color, uint type) {
    return ::ExtFloodFill(Handle, point.x, point.y, color, type);
  }

  // Bitmaps.
  bool PatBlt(int x, int y, int w, int h, uint32 rop = PATCOPY) { return ::PatBlt(Handle, x, y, w, h, rop); }
  bool PatBlt(const TRect& r, uint32 rop = PATCOPY) { return PatBlt(r.left, r.top, r.Width(), r.Height(), rop); }
  bool BitBlt(int dstX, int dstY, int w, int h, const TDC& src, int srcX, int srcY, uint32 rop = SRCCOPY) {
    return ::BitBlt(Handle, dstX, dstY, w, h, src, srcX, srcY, rop);
  }
  // The size comes from the destination alone: dst (10, 20, 42, 36) with srcPos (64, 0) copies 32
  // by 16 pixels starting at (64, 0).
  bool BitBlt(const TRect& dst, const TDC& src, const TPoint& srcPos, uint32 rop = SRCCOPY) {
    return BitBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, srcPos.x, srcPos.y, rop);
  }
  // Width or height signs that differ between source and destination mirror the picture along that
  // axis.
  bool StretchBlt(int dstX, int dstY, int dstW, int dstH, const TDC& src, int srcX, int srcY,
                  int srcW, int srcH, uint32 rop = SRCCOPY) {
    return ::StretchBlt(Handle, dstX, dstY, dstW, dstH, src, srcX, srcY, srcW, srcH, rop);
  }
  bool StretchBlt(const TRect& dst, const TDC& src, const TRect& srcRect, uint32 rop = SRCCOPY) {
    return StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, srcRect.left, srcRect.top,
                      srcRect.Width(), srcRect.Height(), rop);
  }
  // For a bottom-up DIB the source point is counted from the lower left corner, not from the top.
  int SetDIBitsToDevice(const TRect& dst, const TPoint& src, uint startScan, uint numScans,
                        const TDib& dib);
  int StretchDIBits(const TRect& dst, const TRect& src, const TDib& dib, uint32 rop = SRCCOPY);
  // Win32's DrawIcon draws at the system's icon size, whatever size the icon itself has.
  bool DrawIcon(int x, int y, const TIcon& icon) { return ::DrawIcon(Handle, x, y, icon); }
  bool DrawIcon(const TPoint& point, const TIcon& icon) { return DrawIcon(point.x, point.y, icon); }
  bool DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(Handle, x, y, icon); }

  // Text; count -1 means up to the terminating zero. Texts are 1251.
  bool TextOut(int x, int y, const char* text, int count = -1);
  bool TextOut(const TPoint& p, const char* text, int count = -1) { return TextOut(p.x, p.y, text, count); }
  // The rectangle matters when the options ask for clipping or an opaque background and may be
  // null otherwise. In dx there is one advance per character, which for single-byte 1251 means one
  // per byte of text.
  bool ExtTextOut(int x, int y, uint options, const TRect* rect, const char* text, int count = -1,
                  const int* dx = nullptr);
  bool ExtTextOut(const TPoint& p, uint options, const TRect* rect, const char* text,
                  int count = -1, const int* dx = nullptr) {
    return ExtTextOut(p.x, p.y, options, rect, text, count, dx);
  }
  // Also takes temporary rectangles. A changeable TRect with an explicit format picks the form
  // below instead, so a DT_CALCRECT result needs a non-const variable to land in.
  int DrawText(const char* text, int count, const TRect& rect, uint format = 0);
  // DT_CALCRECT form: the rectangle receives the size.
  int DrawText(const char* text, int count, TRect& rect, uint format);
  bool TabbedTextOut(const TPoint& p, const char* text, int count, int numPositions,
                     const int* positions, int tabOrigin, TSize& size);
  // Measures with the font selected at the moment, so select the font before asking.
  TSize GetTextExtent(const char* text, int count = -1) const;
  TSize GetTabbedTextExtent(const char* text, int count, int numPositions, const int* positions) const;
  bool GetTextMetrics(TEXTMETRICW& metrics) const { return ::GetTextMetricsW(Handle, &metrics); }
  std::string GetTextFace() const;
  // The buffer needs lastChar - firstChar + 1 elements: 95 for the characters 32 to 126.
  bool GetCharWidth(uint firstChar, uint lastChar, int* buffer) const;
  bool GrayString(const TBrush* brush, const char* text, int count, const TRect& rect);

 protected:
  TDC();
  void Init();
  HDC Handle = nullptr;
  // Borrowing is the default for contexts, the reverse of TGdiObject.
  bool ShouldDelete = false;
  // One slot per kind of object. What must go back is the object from before the first selection:
  // after pens A and B, that is the one that preceded A.
  HGDIOBJ OrgPen = nullptr, OrgBrush = nullptr, OrgFont = nullptr, OrgPalette = nullptr,
          OrgBitmap = nullptr;
};

// A context made by CreateDC (or CreateIC) and deleted with the object.
class OWL_API TCreatedDC : public TDC {
 public:
  TCreatedDC(const char* driver, const char* device, const char* output,
             const DEVMODEW* initData = nullptr);
  // Owns the handle by default, unlike the TDC and TMemoryDC constructors that take one, so check
  // which class wraps a borrowed handle.
  TCreatedDC(HDC handle, bool autoDelete = true);
  ~TCreatedDC() override;

 protected:
  TCreatedDC() = default;
};

// An information context answers questions about a device, such as its capabilities and font
// metrics, without being able to draw on it.
class OWL_API TIC : public TCreatedDC {
 public:
  TIC(const char* driver, const char* device, const char* output,
      const DEVMODEW* initData = nullptr);
};

// Derives from TDC and not from TCreatedDC because a screen context got from the window manager is
// released, not deleted.
class OWL_API TScreenDC : public TDC {
 public:
  TScreenDC();
  ~TScreenDC() override;
};

// Until a bitmap is selected, a new memory context has a drawing surface of one monochrome pixel,
// so select one before drawing.
class OWL_API TMemoryDC : public TCreatedDC {
 public:
  TMemoryDC();                    // compatible with the screen
  TMemoryDC(const TDC& dc);       // compatible with the context
  // The bitmap must not be selected in another context at the time, and must outlive its selection
  // here.
  TMemoryDC(const TBitmap& bitmap);  // compatible with the screen, bitmap selected
  TMemoryDC(HDC handle, bool autoDelete = false);
  using TDC::SelectObject;
};

// A memory context that draws into a DIB's own bits: what it draws reads back through
// the TDib at once. The DIB must outlive the context; IsOK false for a compressed DIB.
class OWL_API TDibDC : public TMemoryDC {
 public:
  TDibDC(TDib& dib);

 private:
  // As a member it is built after the TMemoryDC base and destroyed before it, so it cannot be
  // handed to the base constructor. The section belongs to the DIB, so a wrapper around it must
  // not delete it.
  TBitmap Bitmap;
};

class OWL_API TWindowDC : public TDC {
 public:
  TWindowDC(HWND window);  // the whole window, frame included
  ~TWindowDC() override;

 protected:
  // For derived classes that fetch a handle of another kind. TClientDC has no destructor of its
  // own and relies on this class's, which fits because ReleaseDC serves both window and client
  // contexts.
  TWindowDC() = default;
  // Kept because ReleaseDC wants the window together with the context.
  HWND Wnd = nullptr;
};

class OWL_API TClientDC : public TWindowDC {
 public:
  TClientDC(HWND window);
};

// BeginPaint and EndPaint around the object's life.
class OWL_API TPaintDC : public TDC {
 public:
  // Belongs in the handling of WM_PAINT: BeginPaint marks the update region as valid, and without
  // that Windows keeps sending the message.
  TPaintDC(HWND window);
  ~TPaintDC() override;
  // Filled by BeginPaint, with the area to paint in rcPaint. EndPaint needs the same structure
  // back, so treat it as read-only.
  PAINTSTRUCT Ps;

 private:
  HWND Wnd;
};

// A metafile context: Close gives the metafile handle.
class OWL_API TMetaFileDC : public TDC {
 public:
  TMetaFileDC(const char* fileName = nullptr);
  ~TMetaFileDC() override;
  // Closing ends the recording and the context with it, so all drawing must come before. The
  // handle answered is a metafile to play, not a context.
  HMETAFILE Close();
};
