#pragma once
// In-place editors: each edits a text over its parent window and posts UWM_EDITCLOSEOK or
// UWM_EDITCLOSECANCEL (both parameters 0) to that parent when editing ends.
#include "gridex30_api.h"
#include "owlcontrol.h"
#include "owlwindow.h"

enum : uint { UWM_EDITCLOSEOK = 1144, UWM_EDITCLOSECANCEL = 1145 };

// The grid's cell editor: Enter accepts, Ctrl+Enter breaks the line, Esc cancels and losing
// the focus accepts. The text buffer must hold 255 bytes and outlive the editor.
class GRIDEX30_API VEdit : public TEdit {
 public:
  VEdit(TWindow* parent, char* text, TRect& rect, TFont* font);
  ~VEdit() override;

  // Each ends editing once: the first call posts the message, later calls do nothing.
  virtual void EditOk();      // copies at most 254 characters back, destroys the window
  virtual void EditCancel();  // leaves the buffer, destroys the window

  int16_t IsClosing() const { return Closing; }

 protected:
  void SetupWindow() override;
  void EvKeyDown(uint key, uint repeatCount, uint flags);
  void EvKeyUp(uint key, uint repeatCount, uint flags);
  void EvChar(uint key, uint repeatCount, uint flags);
  void EvKillFocus(HWND hWndGetFocus);
  void EvClose();

  TFont* Font;     // not owned
  char* TextBuf;   // not owned
  int16_t Closing;

  DECLARE_RESPONSE_TABLE(VEdit);
};

// A bordered, centred editor that grows with its text; it holds the focus and the mouse
// capture. Ctrl+Enter or a click outside accepts, Esc cancels; the parent reads the text
// and closes the editor itself.
class GRIDEX30_API VStaticTextEdit : public VEdit {
 public:
  VStaticTextEdit(TWindow* parent, char* text, TRect rect, TFont* font);
  ~VStaticTextEdit() override;

  void EditOk() override;      // posts 1144 once; keeps the window
  void EditCancel() override;  // posts 1145 once; keeps the window

  // The window size for a text: its block on the editor's font, plus 6 by 4.
  TSize RectByText(const char* text);
  // The size once ch is typed count times at the caret (a carriage return with its line feed).
  TSize RectByNewChar(char ch, uint count);
  // Takes the size; a smaller one has the parent repaint what the editor uncovered.
  void Resize(TSize size);

 protected:
  void SetupWindow() override;
  void EvKeyDown(uint key, uint repeatCount, uint flags);
  void EvChar(uint key, uint repeatCount, uint flags);
  void EvKillFocus(HWND hWndGetFocus);
  void EvClose();
  void EvSize(uint sizeType, TSize& size);
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvRButtonDown(uint modKeys, TPoint& point);

  DECLARE_RESPONSE_TABLE(VStaticTextEdit);

 private:
  void PostClose(uint msg);
  void AcceptOutside();
};

extern "C" {
// The size of a block of lines ending in CR LF on the context's current font (1251 text).
GRIDEX30_API TSize GETTEXTRECTSIZE(TDC& dc, const char* text);
}
