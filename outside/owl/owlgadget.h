#pragma once
// Gadgets: the window-less items of a gadget window (buttons, texts, separators). A
// gadget paints and takes the mouse in its own coordinates, (0, 0) at its top left; its
// window owns it while it is inserted, and Remove gives it back to the caller.
#include <string>

#include "owlwindow.h"

class TGadgetWindow;

// Spacing around a gadget's inside, in pixels, layout units (an eighth of the gadget
// window's font height) or border units (the system's border width).
struct OWL_API TMargins {
  enum TUnits { Pixels, LayoutUnits, BorderUnits };
  TUnits Units = LayoutUnits;
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  TMargins() = default;
  TMargins(TUnits units, int left, int right, int top, int bottom)
      : Units(units), Left(left), Right(right), Top(top), Bottom(bottom) {}
  // The four values in pixels for a window whose font is fontHeight pixels high.
  void GetPixels(int& left, int& right, int& top, int& bottom, int fontHeight) const;
};

class OWL_API TGadget {
 public:
  enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };
  struct TBorders {
    uint Left = 0, Top = 0, Right = 0, Bottom = 0;
  };

  TGadget(int id = 0, TBorderStyle borderStyle = None);
  virtual ~TGadget();  // leaves its window first
  TGadget(const TGadget&) = delete;
  TGadget& operator=(const TGadget&) = delete;

  int GetId() const { return Id; }
  TGadgetWindow* GetGadgetWindow() const { return Window; }
  TGadget* NextGadget() const { return Next; }

  // Bounds are in the window's client coordinates; a dimension that does not shrink-wrap
  // keeps the size given here.
  const TRect& GetBounds() const { return Bounds; }
  virtual void SetBounds(const TRect& rect);
  void SetBorderStyle(TBorderStyle style);  // also sets the borders of the style
  TBorderStyle GetBorderStyle() const { return BorderStyle; }
  void SetBorders(const TBorders& borders);
  const TBorders& GetBorders() const { return Borders; }
  void SetMargins(const TMargins& margins);
  const TMargins& GetMargins() const { return Margins; }
  void SetShrinkWrap(bool shrinkWrapWidth, bool shrinkWrapHeight);
  bool GetShrinkWrapWidth() const { return ShrinkWrapWidth; }
  bool GetShrinkWrapHeight() const { return ShrinkWrapHeight; }
  virtual void SetEnabled(bool enabled);  // repaints on a change
  bool GetEnabled() const { return Enabled; }

  // Takes the room left in its row (or column) of the window.
  bool WideAsPossible = false;

  // The size this gadget asks for; borders and margins are counted.
  virtual void GetDesiredSize(TSize& size);
  // Borders plus margins on each side, in pixels.
  void GetOuterSizes(int& left, int& right, int& top, int& bottom);
  // The rectangle inside the borders and margins, in gadget coordinates.
  virtual void GetInnerRect(TRect& rect);
  bool PtIn(const TPoint& point) const;  // gadget coordinates

  virtual void Paint(TDC& dc);  // the border only
  virtual void PaintBorder(TDC& dc);
  void Invalidate(bool erase = true);
  void InvalidateRect(const TRect& rect, bool erase = true);  // gadget coordinates
  void Update();  // paints what is invalid now

  // Mouse hooks, in gadget coordinates. The button hooks capture the mouse for the
  // gadget while TrackMouse is set and release it again.
  virtual void MouseEnter(uint modKeys, TPoint& point);
  virtual void MouseMove(uint modKeys, TPoint& point);
  virtual void MouseLeave(uint modKeys, TPoint& point);
  virtual void LButtonDown(uint modKeys, TPoint& point);
  virtual void LButtonUp(uint modKeys, TPoint& point);

  // Called at idle time: a gadget with a command asks the frame whether it is enabled.
  virtual void CommandEnable() {}
  virtual void SysColorChange() {}

 protected:
  // Called when the gadget enters or leaves a window.
  virtual void Inserted() {}
  virtual void Removed() {}

  TGadgetWindow* Window = nullptr;
  TRect Bounds;
  TBorderStyle BorderStyle = None;
  TBorders Borders;
  TMargins Margins;
  bool ShrinkWrapWidth = false;
  bool ShrinkWrapHeight = false;
  bool TrackMouse = false;  // captures the mouse between its button's down and up
  int Id;

 private:
  TGadget* Next = nullptr;
  bool Enabled = true;
  friend class TGadgetWindow;
};

// Empty room between gadgets: size pixels along the window's direction.
class OWL_API TSeparatorGadget : public TGadget {
 public:
  TSeparatorGadget(int size = 6);
  void GetDesiredSize(TSize& size) override;
  void Paint(TDC&) override {}

 private:
  int Size;
};

// One line of text, clipped to its inside. Its width is room for numChars average
// characters of the window's font, or the bounds' width without width shrink-wrap; its
// height follows the font.
class OWL_API TTextGadget : public TGadget {
 public:
  enum TAlign { Left, Center, Right };
  TTextGadget(int id = 0, TBorderStyle borderStyle = Recessed, TAlign align = Left,
              uint numChars = 10, const char* text = nullptr);
  const char* GetText() const { return Text.c_str(); }  // 1251
  void SetText(const char* text);  // repaints
  TAlign GetAlign() const { return Align; }
  void SetAlign(TAlign align);
  uint GetNumChars() const { return NumChars; }
  void GetDesiredSize(TSize& size) override;
  void Paint(TDC& dc) override;

 protected:
  std::string Text;
  TAlign Align;
  uint NumChars;
};

// Equal cels side by side in one bitmap.
class OWL_API TCelArray {
 public:
  // Takes the bitmap; a null bitmap gives an array that is not OK.
  TCelArray(TBitmap* bitmap, int numCels);
  ~TCelArray();
  TCelArray(const TCelArray&) = delete;
  TCelArray& operator=(const TCelArray&) = delete;
  bool IsOK() const { return Bitmap && Bitmap->IsOK(); }
  int NumCels() const { return Count; }
  TSize CelSize() const { return Size; }
  TRect CelRect(int cel) const { return TRect(TPoint(Size.cx * cel, 0), Size); }
  TBitmap& GetBitmap() const { return *Bitmap; }
  operator TBitmap&() const { return *Bitmap; }
  bool BitBlt(int cel, TDC& dc, int x, int y, uint32 rop = SRCCOPY) const;

 private:
  TBitmap* Bitmap;
  int Count;
  TSize Size;
};

// A tool-bar button. Its glyph comes from a bitmap resource of its window's module, in
// which light grey (192, 192, 192) is the background; the cel array holds the glyph on
// the button face in four looks: normal, disabled, indeterminate and down.
class OWL_API TButtonGadget : public TGadget {
 public:
  enum TType { Command, Exclusive, NonExclusive };
  enum TState { Up, Down, Indeterminate };
  enum TShadowStyle { SingleShadow = 1, DoubleShadow = 2 };
  enum { CelNormal, CelDisabled, CelIndeterm, CelDown, CelsTotal };

  TButtonGadget(TResId glyphResId, int id, TType type = Command, bool enabled = false,
                TState state = Up, bool repeat = false);
  ~TButtonGadget() override;

  // Repaints on a change; a down exclusive button pops up the others of its group (the
  // exclusive buttons next to it, up to the first gadget of another kind).
  void SetButtonState(TState state);
  TState GetButtonState() const { return State; }
  TType GetButtonType() const { return Type; }
  void SetShadowStyle(TShadowStyle style);
  TShadowStyle GetShadowStyle() const { return ShadowStyle; }
  void SetNotchCorners(bool notch = true) { NotchCorners = notch; }
  void SetAntialiasEdges(bool antialias = true) { AntialiasEdges = antialias; }
  bool GetPressed() const { return Pressed; }
  TCelArray* GetCelArray() const { return CelArray; }

  void GetDesiredSize(TSize& size) override;
  void SetBounds(const TRect& rect) override;  // centres the glyph
  void Paint(TDC& dc) override;
  void MouseEnter(uint modKeys, TPoint& point) override;
  void MouseMove(uint modKeys, TPoint& point) override;
  void MouseLeave(uint modKeys, TPoint& point) override;
  void LButtonDown(uint modKeys, TPoint& point) override;
  void LButtonUp(uint modKeys, TPoint& point) override;
  void CommandEnable() override;
  void SysColorChange() override;

 protected:
  virtual void BeginPressed(TPoint& point);   // sunk while the button is held over it
  virtual void CancelPressed(TPoint& point);  // the pointer left while held
  // Released over the button: its state changes by its type, and its command goes
  // along the frame's command route.
  virtual void Activate(TPoint& point);
  void Inserted() override;
  void BuildCelArray();

  TResId ResId;
  TCelArray* CelArray = nullptr;
  TPoint BitmapOrigin;
  TType Type;
  TState State;
  TShadowStyle ShadowStyle = SingleShadow;
  bool Repeat;
  bool Pressed = false;
  bool NotchCorners = true;     // the four corner pixels take the face colour
  bool AntialiasEdges = true;   // the inner corners of an up button take the face colour

 private:
  void PopUpGroup();
  void PostCommand();
  friend class TButtonGadgetEnabler;
  friend class TGadgetWindow;
};
