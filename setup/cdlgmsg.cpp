/*
 * Creates, places and paints the wait box. The constructor creates the window at once; during
 * that, SetupWindow centres it and gives the edit its text and font. EvPaint later reads the
 * broken lines back from the edit and draws them in the same font, so the breaks fit the drawn
 * widths.
 */
#include "cdlgmsg.h"

#include <algorithm>

#include "setuptexts.h"
#include "varfont.h"

namespace {

constexpr size_t kMaxText = 255;
constexpr int kMaxLines = 3;

}  // namespace

DEFINE_RESPONSE_TABLE1(CDialogMessage, TDialog)
  EV_WM_PAINT,
END_RESPONSE_TABLE;

CDialogMessage::CDialogMessage(TWindow* parent, const char* text)
    : TWindow(parent),
      TDialog(parent, TResId(150)),
      Text(std::string(text ? text : kPleaseWait).substr(0, kMaxText)),
      Edit(new TEdit(this, IdText)),
      Font(MakeVariableFont()) {
  if (Create()) {
    Show(SW_SHOWNORMAL);
    // Paints now, without waiting for the caller to return to a message loop.
    UpdateWindow();
  }
}

CDialogMessage::~CDialogMessage() = default;

void CDialogMessage::SetupWindow() {
  TDialog::SetupWindow();
  TRect r = GetWindowRect();
  MoveWindow((::GetSystemMetrics(SM_CXFULLSCREEN) - r.Width()) / 2,
             (::GetSystemMetrics(SM_CYFULLSCREEN) - r.Height()) / 2, r.Width(), r.Height());
  Edit->SetText(Text.c_str());
  Edit->SetWindowFont(*Font, false);
}

void CDialogMessage::EvPaint() {
  // Must come first: it paints the dialog itself and validates the region, and the text then goes
  // on top.
  DefaultProcessing();
  TRect box = Edit->GetWindowRect();
  ::MapWindowPoints(nullptr, HWindow, reinterpret_cast<POINT*>(&box), 2);
  TClientDC dc(HWindow);
  dc.SelectObject(*Font);
  dc.SetBkMode(TRANSPARENT);
  int lines = std::min(Edit->GetNumLines(), kMaxLines);
  int lineHeight = dc.GetTextExtent("M").cy;
  for (int i = 0; i < lines; ++i) {
    std::string line = Edit->GetLine(i);
    int width = dc.GetTextExtent(line.c_str(), int(line.size())).cx;
    // With a box 60 high and three lines of 16, the first line starts (60 - 48) / 2 = 6 below its
    // top.
    dc.TextOut(box.left + (box.Width() - width) / 2, box.top + (box.Height() - lines * lineHeight) / 2 + i * lineHeight,
               line.c_str(), int(line.size()));
  }
  dc.RestoreFont();
}
