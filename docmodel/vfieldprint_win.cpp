// Printing of the edit field, the choice list, the list and the check box into any
// device context, in the context's units.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "owlgdi.h"
#include "owlwindow.h"
#include "vdraw_win.h"
#include "vfields.h"
#include "vglobal.h"
#include "vtext.h"
#include "wintext.h"

namespace {

// Goes into CreateWindowExW's menu parameter, which holds the child identifier when the window has
// a parent; the top-level variant passes null there.
constexpr int kHiddenEditId = 2911;
// Stays in force when GetTextMetrics fails, so that lines still advance down the field.
constexpr int kDefaultLineHeight = 10;
// The values of the Windows styles ES_CENTER, ES_RIGHT and ES_PASSWORD.
constexpr unsigned kEditCentre = 0x0001, kEditRight = 0x0002, kEditPassword = 0x0020;

// The part every kind shares: the frame one unit round the field, the field's font, its
// colours (black text on a black-and-white printer) over a transparent background.
// Everything the context had selected and set comes back when the object goes.
class PrintSetup {
 public:
  // The state is saved in the initialiser list, before the body changes anything, so RestoreDC can
  // undo every selection and colour made here or through SelectBrush.
  PrintSetup(VDocElemInfo& field, TDC& dc) : dc_(dc), saved_(dc.SaveDC()) {
    field.SetupInfo();
    const VElemAttr& a = field.Attr;
    // With X 10 and W 50 the frame runs from 9 to 61, outside the field's own area.
    VRect around(a.X - 1, a.Y - 1, a.X + a.W + 1, a.Y + a.H + 1);
    field.Frame.SetBoundRect(around);
    field.Frame.Draw(dc, nullptr);
    if (TFont* font = field.GetFont()) ::SelectObject(dc.GetHDC(), font->GetHandle());
    // Measured after the font is selected, because the print methods step their lines by this
    // height.
    TEXTMETRICW metrics;
    if (dc.GetTextMetrics(metrics)) lineHeight = metrics.tmHeight;
    dc.SetBkColor(TColor(field.BkColor));
    dc.SetTextColor(vdraw::BlackWhite(dc) == 1 ? TColor(vdraw::kBlack) : TColor(field.TextColor));
    dc.SetBkMode(TRANSPARENT);
  }
  ~PrintSetup() { dc_.RestoreDC(saved_); }
  PrintSetup(const PrintSetup&) = delete;
  PrintSetup& operator=(const PrintSetup&) = delete;

  void SelectBrush(TBrush* brush) {
    if (brush) ::SelectObject(dc_.GetHDC(), brush->GetHandle());
  }

  int lineHeight = kDefaultLineHeight;

 private:
  TDC& dc_;
  int saved_;
};

// The text's own lines, where no edit control can be made.
std::vector<std::string> TextLines(const std::string& text) {
  // Splits at LF and drops one CR before it. The last piece is pushed even when empty, so "a\r\n"
  // gives "a" and an empty line, and empty text gives one empty line.
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// The lines a hidden edit control of the field's style, size and font shows for the
// text: a child of the client's main window, or a hidden top-level one without it.
std::vector<std::string> EditLines(const VEditElemInfo& field, const std::string& text) {
  TWindow* main = GETGLOBALMAINWINDOW();
  HWND parent = main ? main->GetHandle() : nullptr;
  // The control must never show on screen. Print has already put asterisks in place of a
  // single-line password, so the password bit is dropped here.
  DWORD style = (field.Attr.Style & ~(WS_VISIBLE | kEditPassword)) | (parent ? WS_CHILD : WS_POPUP);
  // The field's stored style may itself carry WS_CHILD, and Windows refuses to create a child
  // without a parent.
  if (!parent) style &= ~WS_CHILD;
  HWND edit = ::CreateWindowExW(
      0, L"EDIT", L"", style, field.Attr.X, field.Attr.Y, field.Attr.W, field.Attr.H, parent,
      parent ? reinterpret_cast<HMENU>(kHiddenEditId) : nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!edit) return TextLines(text);
  std::vector<std::string> lines;
  ::SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  // The font has to be set before the lines are counted, since where a multi-line control wraps
  // depends on the character widths.
  if (TFont* font = const_cast<VEditElemInfo&>(field).GetFont())
    ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), FALSE);
  win::SetText(edit, text);
  const int count = static_cast<int>(::SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
  int longest = 0;
  // EM_LINELENGTH takes a character position and not a line number, hence the EM_LINEINDEX before
  // it.
  for (int i = 0; i < count; ++i) {
    const LRESULT start = ::SendMessageW(edit, EM_LINEINDEX, i, 0);
    longest = std::max(longest, static_cast<int>(::SendMessageW(edit, EM_LINELENGTH, start, 0)));
  }
  // EM_GETLINE reads the buffer's capacity from its first word and then overwrites it with text,
  // so the word is set again for each line. No terminator is written; the returned count ends the
  // line. A longest line of 300 gives 302 elements, of which 301 are announced.
  std::vector<wchar_t> buffer(std::max(longest + 1, 255) + 1);
  for (int i = 0; i < count; ++i) {
    *reinterpret_cast<WORD*>(buffer.data()) =
        static_cast<WORD>(std::min<size_t>(buffer.size() - 1, 0xFFFF));
    const LRESULT n = ::SendMessageW(edit, EM_GETLINE, i, reinterpret_cast<LPARAM>(buffer.data()));
    lines.push_back(
        win::Narrow(std::wstring_view(buffer.data(), static_cast<size_t>(std::max<LRESULT>(n, 0)))));
  }
  ::DestroyWindow(edit);
  return lines;
}

bool StretchMode() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->GetPrinterTextStretchMode() != 0;
}

}  // namespace

void VEditElemInfo::Print(TDC& dc, int measure, TRect& used) {
  // Cleared before the early return, so measuring an empty field reports an empty rectangle.
  if (measure) used = TRect(0, 0, 0, 0);
  PrintSetup setup(*this, dc);
  // The setup has drawn the frame by now, so an empty field still gets one.
  if (!Text.Len()) return;
  setup.SelectBrush(BkBrush);
  const uint32_t style = Attr.Style;
  // Centring wins when both alignment bits are set.
  const unsigned format = DT_EXPANDTABS | ((style & kEditCentre)  ? DT_CENTER
                                           : (style & kEditRight) ? DT_RIGHT
                                                                  : DT_LEFT);
  std::string text = Text.Val();
  if ((style & kEditPassword) && !(style & kEditMultiLine)) text.assign(text.size(), '*');
  const std::vector<std::string> lines = EditLines(*this, text);
  const int lh = setup.lineHeight;

  std::vector<int> widths;
  // Starting at 1 keeps the division below defined when every line is empty.
  int widest = 1;
  for (const std::string& line : lines) {
    widths.push_back(GETINITIALSIZE(dc, line.c_str(), static_cast<int>(line.size())));
    widest = std::max(widest, widths.back());
  }
  const double scale = static_cast<double>(Attr.W) / widest;
  // One factor serves all lines, which keeps their proportions: with W 200 and a widest line of
  // 250 it is 0.8, and a line of 150 is set to 120. Text that fits, or a single line, goes to
  // DrawText below.
  if (scale < 1 && lines.size() > 1 && StretchMode()) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const int n = static_cast<int>(lines[i].size());
      std::vector<char> out(n + 1);
      std::vector<int> deltas(n + 1);
      int count = 0;
      const int width = static_cast<int>(std::trunc(widths[i] * scale + 0.5));
      COMPUTEDELTAS(dc, lines[i].c_str(), n, count, out.data(), deltas.data(), width, 0);
      dc.ExtTextOut(Attr.X, Attr.Y + static_cast<int>(i) * lh, 0, nullptr, out.data(), count,
                    deltas.data());
    }
    return;
  }
  int usedWidth = 0, usedHeight = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The top moves down a line each time while the bottom stays at the field's edge, so DrawText
    // clips what would run below it. DT_CALCRECT makes it adjust this rectangle instead of
    // drawing.
    TRect r(Attr.X, Attr.Y + static_cast<int>(i) * lh, Attr.X + Attr.W, Attr.Y + Attr.H);
    dc.DrawText(lines[i].c_str(), static_cast<int>(lines[i].size()), r,
                format | (measure ? DT_CALCRECT : 0));
    if (measure && !lines[i].empty()) {
      usedWidth = std::max(usedWidth, static_cast<int>(r.right - r.left));
      usedHeight = std::max(usedHeight, static_cast<int>(r.bottom - r.top));
    }
  }
  if (measure) used = TRect(0, 0, usedWidth, usedHeight);
}

void VComboBoxInfo::Print(TDC& dc, int, TRect&) {
  PrintSetup setup(*this, dc);
  setup.SelectBrush(BkBrush);
  // Must come before the fallback to the first item, which needs one to exist.
  if (Items.Count() == 0) return;
  const AString* item = Selected();
  if (!item) item = &Items[0];
  const int16_t textHeight = static_cast<int16_t>(dc.GetTextExtent(item->Val()).cy);
  // Text 16 units high is centred in a band of 24; DT_VCENTER takes effect only together with
  // DT_SINGLELINE.
  const int16_t band = static_cast<int16_t>(textHeight * 3 / 2);
  dc.DrawText(item->Val(), -1, TRect(Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + band),
              DT_SINGLELINE | DT_VCENTER);
}

void VListBoxInfo::Print(TDC& dc, int, TRect&) {
  PrintSetup setup(*this, dc);
  setup.SelectBrush(BkBrush);
  const int lh = setup.lineHeight;
  // A list with nothing chosen has no band: one at -1 would cover what lies above.
  if (Selection >= 0) {
    TBrush gray(TColor(vdraw::kLightGray));
    // Selection 2 with lines of 12 and Y 100 fills 124 to 136, the strip its text is drawn in. It
    // is filled first, since the text goes over it with a transparent background.
    dc.FillRect(
        TRect(Attr.X + 1, Attr.Y + Selection * lh, Attr.X + Attr.W - 2, Attr.Y + (Selection + 1) * lh),
        gray);
  }
  // Rows are not counted against the height; ETO_CLIPPED cuts those past the bottom edge and text
  // past the right one.
  const TRect clip(Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H);
  for (int i = 0; i < Items.Count(); ++i)
    dc.ExtTextOut(Attr.X, Attr.Y + i * lh, ETO_CLIPPED, &clip, Items[static_cast<short>(i)].Val());
}

void VCheckBoxInfo::Print(TDC& dc, int, TRect&) {
  PrintSetup setup(*this, dc);
  const int lh = setup.lineHeight, x = Attr.X, y = Attr.Y;
  // The box's side equals the line height: at x 10 with lines of 12 it spans 12 to 24 and the
  // caption starts at 25.
  dc.DrawText(Caption.Val(), -1, TRect(x + lh + 3, y + 2, x + Attr.W, y + Attr.H), DT_VCENTER);
  dc.Rectangle(x + 2, y + 2, x + 2 + lh, y + 2 + lh);
  // Declared before the selector, so it is destroyed after it: the old pen is back in the context
  // before this one is deleted. The box above is outlined with the context's earlier pen.
  TPen pen(TColor(vdraw::kBlack), 3);
  vdraw::Selected sp(dc, pen.GetHandle());
  // Only exactly 1 gets the two strokes of the cross; any other state leaves the box empty.
  if (State != 1) return;
  dc.MoveTo(x + 3, y + 3);
  dc.LineTo(x + lh + 1, y + lh + 1);
  dc.MoveTo(x + 3, y + lh + 3);
  dc.LineTo(x + lh + 1, y + 1);
}
