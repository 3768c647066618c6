#pragma once
// What the message box and the input box share: the library's module, the fonts, an
// empty dialog template, the mark-up text view and the placement on the screen.
#include <windows.h>

#include <memory>
#include <string>

#include "markup.h"

namespace notekit {

HINSTANCE Module();

// The platform's message font, owned by the caller.
HFONT CreateMessageFont();
LOGFONTW MessageLogFont();

// A dialog template with no items and the caption; kept DWORD-aligned.
class EmptyTemplate {
 public:
  EmptyTemplate(DWORD style, DWORD exStyle, const char* caption);
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(Aligned.get()); }

 private:
  std::basic_string<WORD> Words;
  std::unique_ptr<DWORD[]> Aligned;
};

// The child window that shows a marked-up text, scrolled vertically when it is taller
// than the window. Its window text is the plain text shown.
struct MarkupView {
  std::unique_ptr<MarkupFonts> Fonts;
  MarkupLayout Layout;
  int Top = 0;  // scroll position in pixels
};
// Lays the text out for the width on the screen; wrap 0 lays it out unwrapped.
std::unique_ptr<MarkupView> MakeMarkupView(const char* text, int wrapWidth);
// Makes the view window (which takes the view over) at the rectangle of the dialog,
// with a vertical scroll bar when the layout is taller than the rectangle.
HWND CreateMarkupView(HWND dialog, int id, std::unique_ptr<MarkupView> view, const char* text,
                      const RECT& rect);

// The work area of the screen that the box belongs on.
RECT WorkArea(HWND owner);
// Moves the box under the cursor (placement mode 1) or to the work area's centre, then
// into the work area.
void PlaceBox(HWND box, HWND owner);
// A pixel size for a client area of the box, frame and caption added.
SIZE FrameSize(HWND box, int clientWidth, int clientHeight);
// The owner for a box over the parent: its top-level window, or none.
HWND OwnerOf(HWND parent);

// Makes a push button with the library's text for the id.
HWND CreateButton(HWND dialog, int id, bool isDefault, HFONT font);
int TextWidth(HFONT font, const std::wstring& text);

}  // namespace notekit
