#pragma once
// Gadget windows: a child window that tiles its gadgets in one row or column, paints them,
// passes the mouse to the gadget under it, shows command hints in the frame's status bar
// and lets its button gadgets ask the frame's command route whether they are enabled.
// Control bars and status bars are gadget windows.
#include "owlgadget.h"

class TFrameWindow;

// The gadgets' font: the system's message face at that size in points.
class OWL_API TGadgetWindowFont : public TFont {
 public:
  TGadgetWindowFont(int pointSize = 10, bool bold = false, bool italic = false);
};

class OWL_API TGadgetWindow : public TWindow {
 public:
  enum TTileDirection { Horizontal, Vertical };
  enum TPlacement { Before, After };
  enum THintMode { NoHints, PressHints, EnterHints };

  // Takes the font (deleted with the window). Resources (button glyphs, hint texts) come
  // from the module, else from the parent's.
  TGadgetWindow(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
                TFont* font = new TGadgetWindowFont, TModule* module = nullptr);
  ~TGadgetWindow() override;  // deletes the gadgets still inserted

  // Gadgets, in tiling order. Insert and Remove do not lay out: LayoutSession does.
  virtual void Insert(TGadget& gadget, TPlacement placement = After, TGadget* sibling = nullptr);
  // Answers the gadget, now the caller's, or 0 when it is not in this window.
  virtual TGadget* Remove(TGadget& gadget);
  TGadget* FirstGadget() const { return Gadgets; }
  TGadget* NextGadget(TGadget& gadget) const { return gadget.NextGadget(); }
  TGadget* GadgetWithId(int id) const;  // 0 when none has it
  TGadget* GadgetFromPoint(const TPoint& point) const;  // client coordinates; enabled or not
  uint NumGadgets() const;

  // Places the gadgets, shrink-wraps the window, has the frame lay out again when the
  // window's size changed, and repaints at once.
  virtual void LayoutSession();
  virtual void SetDirection(TTileDirection direction);  // lays out again
  TTileDirection GetDirection() const { return Direction; }
  // The window's size for its gadgets, with its margins.
  virtual void GetDesiredSize(TSize& size);
  void SetShrinkWrap(bool shrinkWrapWidth, bool shrinkWrapHeight);
  void SetMargins(const TMargins& margins);
  const TMargins& GetMargins() const { return Margins; }
  int LayoutUnitsToPixels(int units) const { return units * FontHeight / 8; }
  TFont& GetFont() const { return *Font; }
  int GetFontHeight() const { return FontHeight; }
  int GetFontAveWidth() const { return FontAveWidth; }

  // The mouse goes to one gadget until it releases it; false when another holds it.
  bool GadgetSetCapture(TGadget& gadget);
  void GadgetReleaseCapture(TGadget& gadget);
  TGadget* GetCapturedGadget() const { return Capture; }

  void SetHintMode(THintMode mode) { HintMode = mode; }
  THintMode GetHintMode() const { return HintMode; }
  // Shows the string resource id in the decorated frame's status bar; -1 takes it away.
  // Nothing happens without such a frame or status bar.
  virtual void SetHintCommand(int id);

  // Offers every gadget to the frame's command enabling, once per idle time.
  bool IdleAction(long idleCount) override;
  void PaintGadgets(TDC& dc, bool erase, TRect& rect);
  // The frame that commands and enablers go to: the nearest frame window above.
  TFrameWindow* GetCommandFrame() const;

 protected:
  void SetupWindow() override;
  void GetWindowClass(WNDCLASSW& wndClass) override;
  const char* GetClassName() override { return "OwlGadgetWindow"; }
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // Sets every gadget's bounds for the present client size.
  virtual void LayoutGadgets();

  void EvMouseMove(uint modKeys, TPoint& point);
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvLButtonUp(uint modKeys, TPoint& point);
  void EvLButtonDblClk(uint modKeys, TPoint& point) { EvLButtonDown(modKeys, point); }
  void EvSize(uint sizeType, TSize& size);
  void EvSysColorChange();
  void EvTimer(uint timerId);
  void EvCaptureChanged(HWND newCapture);
  LRESULT EvMouseLeave(WPARAM, LPARAM);

  TGadget* Gadgets = nullptr;
  TFont* Font;
  int FontHeight = 0;
  int FontAveWidth = 0;
  TTileDirection Direction;
  TMargins Margins;
  bool ShrinkWrapWidth = true;
  bool ShrinkWrapHeight = true;
  THintMode HintMode = PressHints;
  TGadget* Capture = nullptr;
  TGadget* AtMouse = nullptr;  // the gadget the pointer entered last

 private:
  void SetAtMouse(TGadget* gadget, uint modKeys, const TPoint& point);
  void StartRepeat(uint delay);
  friend class TButtonGadget;

  DECLARE_RESPONSE_TABLE(TGadgetWindow);
};

// A tool bar of buttons and separators; hints show as a button is pressed unless the
// hint mode is changed.
class OWL_API TControlBar : public TGadgetWindow {
 public:
  TControlBar(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
              TFont* font = new TGadgetWindowFont, TModule* module = nullptr);
};

// The bar at the bottom of a frame. Callers insert their own text gadgets; hint texts go
// to the first text gadget, and the text it had comes back when the hint goes.
class OWL_API TStatusBar : public TGadgetWindow {
 public:
  TStatusBar(TWindow* parent = nullptr, TFont* font = new TGadgetWindowFont, TModule* module = nullptr);
  virtual void SetHintText(const char* text);  // 1251; 0 takes the hint away
  TTextGadget* GetHintGadget() const;

 private:
  std::string SavedText;  // the first text gadget's text before the hint
  std::string HintShown;
  bool ShowingHint = false;
};
