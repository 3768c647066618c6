#pragma once
// Help balloons (CHintbox) and the help pointer (HintboxMan) over the window class
// library. One balloon is current in the process: a new balloon closes the one before
// (hidden, timer stopped, screen restored) but never deletes it; every balloon is
// deleted by whoever made it.
#include <cstdint>

#include "owl.h"

#if defined(hintbox_EXPORTS)
#  define HINTBOX_API __declspec(dllexport)
#else
#  define HINTBOX_API __declspec(dllimport)
#endif

enum : uint16_t {
  HB_ROUNDED = 0x01,        // rounded corners, radius 4 or 15
  HB_NOWRAP = 0x02,         // the wrap width is the width of the whole text, not 300
  HB_RESTORESCREEN = 0x04,  // closing copies the saved screen back
  HB_SMALLSHADOW = 0x08,    // shadow offset 2 instead of 7
  HB_DELAYED = 0x10,        // shows at the second tick unless a balloon closed < 500 ms ago
  HB_AUTOHIDE = 0x20,       // hides at the seventh tick
  HB_SMALLMARGIN = 0x40,    // inner margin 1 instead of 6
  HB_NOSHADOW = 0x80,       // no shadow (over HB_SMALLSHADOW)
  HB_NOCAPTURE = 0x100,     // shown without capturing the mouse
  HB_NOACTIVATE = 0x200,    // shown without activation or focus
  HB_MODAL = 0x400,         // the constructor returns after a click or a character
};

class HINTBOX_API CHintbox : public TWindow {
 public:
  // Texts are 1251. When owner is given, the destructor empties *owner if it still
  // points at this balloon: the creator's weak handle.
  CHintbox(const char* text, int flags, CHintbox** owner = nullptr);
  ~CHintbox() override;

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvTimer(uint id);
  void Show();
  // Wraps and measures the text (draw 0) or draws it; answers (widest extent, lines).
  TPoint PrintText(TDC& dc, int draw);
  void PreDraw();
  void Draw();          // on a client context of the balloon
  void Draw(TDC& dc);   // on any context, in the balloon's window coordinates
  void SelfDestroy();
  void SetMyTimer();
  void KillMyTimer();

  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvRButtonDown(uint modKeys, TPoint& point);
  void EvKeyDown(uint key, uint repeatCount, uint flags);
  void EvKillFocus(HWND other);

  // What a caller and a test may look at.
  const char* GetText() const { return Text; }
  const TRect& GetBox() const { return Box; }  // screen pixels, without the shadow
  int GetMargin() const { return Margin; }
  int GetRadius() const { return Radius; }
  int GetShadow() const { return Shadow; }
  int GetTextWidth() const { return TextWidth; }
  bool IsShown() const { return Shown != 0; }
  bool IsClosing() const { return Closing; }
  int GetTicks() const { return Ticks; }

  // The balloons' font: the system's variable-pitch stock font, in its Cyrillic set so
  // that 1251 texts show whatever the system's code page.
  static TFont& GetFont();

  static CHintbox* prev_hintbox;  // the current balloon, or 0
  static int32_t Instances;       // balloons alive
  // The system tick count when the last shown balloon was destroyed; 0 after one that
  // never showed.
  static uint32_t LastCloseTime;

 protected:
  void SetupWindow() override;
  const char* GetClassName() override { return "CHintbox"; }
  void EvClose();  // destroys the window; the object stays for its creator

 private:
  void RunModal();

  char* Text;
  int Margin;
  int Radius = 0;
  int TextWidth = 0;
  uint16_t Flags;
  int Shadow;
  TRect Box;
  int Shown = 0;
  int TimerOn = 0;
  int Ticks = 0;
  TScreenDC* ScreenDC = nullptr;
  TMemoryDC* SavedDC = nullptr;
  TBitmap* Saved = nullptr;
  bool Closing = false;
  CHintbox** Owner;

  DECLARE_RESPONSE_TABLE(CHintbox);
};

// The help pointer: a 32 x 32 button of a dialog. A click starts the help search; the
// next click shows the help string of the control last pointed at (the application's
// string whose id is the control's id) in a modal balloon.
class HINTBOX_API HintboxMan : public TWindow {
 public:
  enum { IconIdle = 3670, IconHelp = 3671, IconSearch = 3672 };
  HintboxMan(TDialog* parent, int x, int y);
  ~HintboxMan() override;

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void Draw(HICON icon);  // 0: draw the current icon again
  bool EvEraseBkgnd(HDC dc);
  void EvLButtonDown(uint modKeys, TPoint& point);

  HICON GetCurrentIcon() const { return Current; }
  HICON GetIcon(int which) const;  // one of the Icon ids

 protected:
  void SetupWindow() override;
  const char* GetClassName() override { return "HintboxMan"; }

 private:
  // Takes the search's own input until the closing click or character, dispatching the
  // rest; false when a quit arrived (posted again).
  bool Search(char* buffer, int size);
  void PointAt(char* buffer, int size, TWindow*& last);

  HICON Idle, Help, Searching;
  HICON Current;

  DECLARE_RESPONSE_TABLE(HintboxMan);
};

// The library's own module (its icons).
HINTBOX_API HINSTANCE GetHintboxInstance();
