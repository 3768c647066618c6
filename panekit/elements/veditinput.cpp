// The edit field's input: its keys, characters and validator, focus with the focus-lost
// veto and the on-demand field's close, painting in the designer, the text to a file or
// through an input box, the clipboard's lines, and the script members on the text box.
#include <algorithm>
#include <climits>
#include <string>

#include "a_file16.h"
#include "dmboxes.h"
#include "notekit.h"
#include "owlcommdlg.h"
#include "scriptkit.h"
#include "veditelem.h"
#include "vfields.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "wintext.h"

namespace {

// "Вdод информации" (as it stands), "Введите текст для помещения его в окно ввода".
constexpr char kEnterCaption[] = "\xC2" "d" "\xEE\xE4 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8";
constexpr char kEnterPrompt[] =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xF2\xE5\xEA\xF1\xF2 \xE4\xEB\xFF \xEF\xEE\xEC\xE5\xF9\xE5\xED\xE8\xFF "
    "\xE5\xE3\xEE \xE2 \xEE\xEA\xED\xEE \xE2\xE2\xEE\xE4\xE0";
constexpr int kEnterRoom = 1024;
// "Все файлы(*.*)|*.txt|"
constexpr char kSaveFilter[] = "\xC2\xF1\xE5 \xF4\xE0\xE9\xEB\xFB(*.*)|*.txt|";

bool Held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool SmartEditorOn() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->SmartEditor == 1;
}

// The line feeds of the clipboard's text, read as UTF-16 and only counted.
long long ClipboardLineFeeds(HWND owner) {
  if (!::OpenClipboard(owner)) return 0;
  long long count = 0;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    const size_t units = ::GlobalSize(data) / sizeof(wchar_t);
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
      for (size_t i = 0; i < units && text[i]; ++i) count += text[i] == L'\n';
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return count;
}

// A script's number as a text position or line; negative and not-a-number read 0.
uint Count(const VRTType& value) {
  if (!value.IsNumber() || !(value.num > 0)) return 0;
  return uint(std::min(value.num, double(INT_MAX)));
}

}  // namespace

void VShowCannotCreateBox(TWindow* owner, const char* path) {
  // "{B}Ошибка операционной системы:\n{N}Не могу создать указанный файл {7}", "Ошибка"
  static constexpr char kCannotCreate[] =
      "{B}\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xEF\xE5\xF0\xE0\xF6\xE8\xEE\xED\xED\xEE\xE9 \xF1\xE8\xF1\xF2\xE5\xEC\xFB:\n"
      "{N}\xCD\xE5 \xEC\xEE\xE3\xF3 \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xF3\xEA\xE0\xE7\xE0\xED\xED\xFB\xE9 \xF4\xE0\xE9\xEB {7}";
  static constexpr char kError[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
  const std::string text = std::string(kCannotCreate) + (path ? path : "") + "{N}.";
  ShowOwnedMarkupBox(owner, text.c_str(), kError, kBoxOk);
}

DEFINE_RESPONSE_TABLE1(VEditElem, TEdit)
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_CHAR,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_WM_PAINT,
END_RESPONSE_TABLE;

LRESULT VEditElem::WindowProc(uint msg, WPARAM wParam, LPARAM lParam) {
  auto life = Life;
  PlayMessageEvent(msg);
  if (!*life) return 0;
  const LRESULT result = TEdit::WindowProc(msg, wParam, lParam);
  if (*life && (msg == WM_DESTROY || msg == WM_NCDESTROY)) StopTimer();
  return result;
}

void VEditElem::EvKeyDown(uint key, uint repeat, uint flags) {
  auto life = Life;
  if (!PlayKeyEvent(0x34, key, repeat, flags) || !*life) return;
  if (!IsWindowEnabled()) {
    WRITETOLOGFILE("VEditElem::EvKeyDown End1\r\n");
    return;
  }
  const bool designer = GetParentDesignMode();
  const auto ctrl = [] { return Held(VK_CONTROL); };
  uint passed = key;
  switch (key) {
    case VK_RETURN:
      if (!IsMultiLine()) passed = designer ? VK_ESCAPE : VK_TAB;  // the canvas moves on
      else if (Flowing() && !ReadOnly) FlowResize(std::max(0, int(RectByNewChar(' ', 1).y)));
      break;
    case VK_ESCAPE:
      if (designer) break;
      ShowInfoText();
      WRITETOLOGFILE("VEditElem::EvKeyDown End2\r\n");
      return;
    case VK_F2:
      if (!Password()) SaveToFile();
      return;
    case 'T':
    case VK_F5:
      if (!ctrl()) break;
      // A password field's text is never shown in a box.
      if (!Password()) EnterText();
      return;
    case VK_OEM_COMMA:
      if (ctrl()) FontDown();
      break;
    case VK_OEM_PERIOD:
      if (ctrl()) FontUp();
      break;
    case VK_INSERT:
      if (Held(VK_SHIFT) && Flowing()) GrowForClipboard();
      break;
    default:
      break;
  }
  VFormWindow* canvas = Canvas();
  // Tab may close this on-demand field, a page key delete it with its page.
  if ((canvas && canvas->KeyProcessor(passed, repeat, flags, this)) || !*life) return;
  DefWindowProc(WM_KEYDOWN, passed, MAKELPARAM(repeat, flags));
  ReportModified();
  if (key == VK_RETURN && IsModified() && !ReadOnly) {
    ValIsChanged();
    if (!*life) return;
    ClearModify();  // reported once: the focus loss does not report it again
  }
  if ((key == VK_DELETE || key == VK_BACK) && Flowing())
    FlowResize(std::min(0, int(RectByNewChar(' ', 0).y)));
}

void VEditElem::EvKeyUp(uint key, uint repeat, uint flags) {
  auto life = Life;
  if (PlayKeyEvent(0x35, key, repeat, flags) && *life) DefaultProcessing();
}

void VEditElem::EvChar(uint key, uint repeat, uint flags) {
  auto life = Life;
  if (!PlayKeyEvent(0x36, key, repeat, flags) || !*life) return;
  if (!IsWindowEnabled() || key == VK_ESCAPE || key == VK_TAB) return;
  // A maximum length below 2 leaves no room: the text box's limit 0 would mean none.
  if (key >= ' ' && EditInfo()->MaxLength < 2) return;
  const VValidator* check = EditInfo()->Validator;
  if (check->GetType() != kCheckNone) {
    const std::string ch = win::Narrow(std::wstring(1, wchar_t(key)));
    char* refusal = EditInfo()->Validator->IsValidInput(GetText().c_str(), ch.empty() ? '?' : ch[0]);
    delete[] refusal;  // released as the validator's contract asks
    if (refusal) return;
  }
  const int lines = Flowing() ? LineCount() : 0;
  TEdit::EvChar(key, repeat, flags);
  ReportModified();
  // A wrapped line grows the field; Backspace (a character here) may shrink it. Measured
  // only when the line count changed.
  if (!Flowing() || LineCount() == lines) return;
  const int need = RectByNewChar(' ', 0).y;
  if (need > 0 || (key == '\b' && need < 0)) FlowResize(need);
}

void VEditElem::EvSetFocus(HWND) {
  DefaultProcessing();
  PlayEvent(0x32);
}

void VEditElem::EvKillFocus(HWND gaining) {
  auto life = Life;
  if (!PlayEvent(0x33)) {
    if (*life && HWindow) SetFocus();
    return;
  }
  if (!*life) return;
  TEdit::EvKillFocus(gaining);
  if (IsModified() && !ReadOnly) {
    ValIsChanged();
    if (!*life) return;
    ClearModify();
  }
  // The canvas closes a single-line field's window once the focus went elsewhere.
  if (!IsMultiLine() && SmartEditorOn() && Parent && Parent->HWindow)
    Parent->PostMessage(UWM_SMARTEDITORCLOSE, 0, LPARAM(static_cast<VDocElem*>(this)));
}

void VEditElem::EvPaint() {
  const bool shown = GetParentDesignMode() || (GetPseudoDisable() && !(Info->Flags & kElemDisabled));
  if (!shown) {
    DefaultProcessing();
    return;
  }
  // Painted as enabled: the designer's and a pseudo-disabled field's text stays legible.
  const uint32 style = GetStyle();
  ::SetWindowLongPtrW(HWindow, GWL_STYLE, LONG_PTR(style & ~WS_DISABLED));
  DefaultProcessing();
  ::SetWindowLongPtrW(HWindow, GWL_STYLE, LONG_PTR(style));
}

void VEditElem::GrowForClipboard() {
  const long long lines = ClipboardLineFeeds(HWindow);
  if (lines <= 0) return;
  const long long step = RectByNewChar(' ', 1).y - RectByNewChar(' ', 0).y;
  FlowResize(int(std::clamp<long long>(lines * step, 0, INT16_MAX)));
}

void VEditElem::SaveToFile() {
  // The dialog leaves the program's current folder as it was: relative paths keep their meaning.
  TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, kSaveFilter,
                              nullptr, nullptr, "txt");
  if (TFileSaveDialog(this, data).Execute() != IDOK) return;
  AFile16 file(data.FileName);
  if (file.Create() != AFile16::kOk || file.Open() != AFile16::kOk) {
    VShowCannotCreateBox(Parent, data.FileName);
    return;
  }
  const std::string text = GetText();
  file.Put(text.data(), long(text.size()));
  file.Close();
}

void VEditElem::EnterText() {
  VGlobal* settings = GETGLOBAL();
  // The box takes the focus: an on-demand field must not close meanwhile.
  const int16_t smart = settings ? settings->SmartEditor : 0;
  if (settings) settings->SmartEditor = 0;
  auto life = Life;
  std::string buffer = GetText();
  buffer.resize(kEnterRoom + 1, '\0');
  const int answer = InputBox(HWindow, kEnterCaption, kEnterPrompt, buffer.data(), kEnterRoom + 1);
  if (settings) settings->SmartEditor = smart;
  if (answer != 1 || !*life) return;
  EditInfo()->Text = buffer.c_str();
  ShowInfoText();
}

int VEditElem::CallEditMember(const char* m, int argc, VBasic* basic, VRTType& result) {
  if (!HWindow) return 0;
  if (IsMember(m, argc, "Clear", 0)) Clear();
  else if (IsMember(m, argc, "DeleteLine", 1)) result.SetNumber(DeleteLine(int(Count(MemberArg(basic, 0)))) ? 1 : 0);
  else if (IsMember(m, argc, "SetSelection", 2)) SetSelection(Count(MemberArg(basic, 0)), Count(MemberArg(basic, 1)));
  else if (IsMember(m, argc, "Cut", 0)) Cut();
  else if (IsMember(m, argc, "Copy", 0)) Copy();
  else if (IsMember(m, argc, "Paste", 0)) Paste();
  else if (IsMember(m, argc, "Undo", 0)) Undo();
  else if (IsMember(m, argc, "GetLine", 1)) result.SetString(GetLine(int(Count(MemberArg(basic, 0)))).c_str());
  else if (IsMember(m, argc, "Insert", 1)) Insert(MemberArg(basic, 0).GetString());
  else if (IsMember(m, argc, "GetNumLines", 0)) result.SetNumber(GetNumLines());
  else if (IsMember(m, argc, "SetText", 1)) SetText(MemberArg(basic, 0).GetString());
  else if (IsMember(m, argc, "Search", 1)) {
    uint start = 0, end = 0;
    GetSelection(start, end);
    result.SetNumber(Search(end, MemberArg(basic, 0).GetString()));
  } else if (IsMember(m, argc, "Search", 5)) {
    auto flag = [&](int i) { return MemberArg(basic, i).IsNumber() && MemberArg(basic, i).num != 0; };
    result.SetNumber(Search(Count(MemberArg(basic, 0)), MemberArg(basic, 1).GetString(), flag(2), flag(3), flag(4)));
  } else {
    return 0;
  }
  ReportModified();
  return 1;
}
