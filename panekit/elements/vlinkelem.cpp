// The linked-file field's window: its set-up, paint, menus, double click, drop and events.
#include "vlinkelem.h"

#include <cstdio>
#include <cstdlib>

#include "a_file16.h"
#include "notekit.h"
#include "scriptkit.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vlink.h"
#include "vlinkfile.h"
#include "vlinkshell.h"
#include "vtool.h"
#include "wintext.h"

namespace {

// ShowMenu loads 1002 when the stored path names a file and 1003 when it is empty, a pattern or
// ends in ".*".
constexpr uint kFileMenu = 1002, kNoFileMenu = 1003;

// "Файл {b}", "{n} с расширением {b}{4}", "{n} не может быть обработан, так как в Windows с
// данным расширением не ассоциировано никакого приложения. Открыть как текст ?", "Внимание!",
// "{n} не найден!", "Информация...", "Имя файла : %s", "Размер файла : %ld байт" in 1251.
const char kFile[] = "\xD4\xE0\xE9\xEB {b}";
const char kWithExt[] = "{n} \xF1 \xF0\xE0\xF1\xF8\xE8\xF0\xE5\xED\xE8\xE5\xEC {b}{4}";
const char kNoProgram[] =
    "{n} \xED\xE5 \xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xEE\xE1\xF0\xE0\xE1\xEE\xF2\xE0\xED, "
    "\xF2\xE0\xEA \xEA\xE0\xEA \xE2 Windows \xF1 \xE4\xE0\xED\xED\xFB\xEC \xF0\xE0\xF1\xF8\xE8"
    "\xF0\xE5\xED\xE8\xE5\xEC \xED\xE5 \xE0\xF1\xF1\xEE\xF6\xE8\xE8\xF0\xEE\xE2\xE0\xED\xEE "
    "\xED\xE8\xEA\xE0\xEA\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF. \xCE\xF2\xEA"
    "\xF0\xFB\xF2\xFC \xEA\xE0\xEA \xF2\xE5\xEA\xF1\xF2 ?";
const char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
const char kNotFound[] = "{n} \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED!";
const char kInfo[] = "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF...";
const char kNameLine[] = "\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0 : %s";
const char kSizeLine[] = "\xD0\xE0\xE7\xEC\xE5\xF0 \xF4\xE0\xE9\xEB\xE0 : %ld \xE1\xE0\xE9\xF2";

HWND MainWindow() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->GetHandle() : nullptr;
}

// The line gets id 0, which has no entry in the response table, so choosing it runs none of the
// field's commands.
void AppendLine(HMENU menu, const std::string& text) {
  ::AppendMenuW(menu, MF_STRING, 0, win::Wide(text).c_str());
}

}  // namespace

// The EV_COMMAND ids are the ones ShowMenu greys or enables through CommandEnabled; an id changed
// in one place must change in all three and in the menu resource.
DEFINE_RESPONSE_TABLE1(VLinkedFileElem, TWindow)
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_CHAR,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_RBUTTONDOWN,
  EV_WM_RBUTTONUP,
  EV_WM_RBUTTONDBLCLK,
  EV_WM_MOUSEMOVE,
  EV_WM_TIMER,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_WM_PAINT,
  EV_WM_DROPFILES,
  EV_WM_CREATE,
  EV_WM_NCCREATE,
  EV_WM_DESTROY,
  EV_WM_NCDESTROY,
  EV_COMMAND(1057, CmLinkOpen),
  EV_COMMAND(1056, CmLinkOpenAsText),
  EV_COMMAND(1058, CmLinkPrint),
  EV_COMMAND(1127, CmLinkToDos),
  EV_COMMAND(1128, CmLinkToWin),
  EV_COMMAND(1129, CmLinkSaveAs),
  EV_COMMAND(1130, CmLinkRemove),
  EV_COMMAND(1060, CmLinkOpenExisting),
  EV_COMMAND(1059, CmLinkCreateNew),
END_RESPONSE_TABLE;

// RemakeFile comes last: it hands Link() to the file object, so the info must have been through
// SetupInfo by then. WS_CHILD is added after TakeAttributes, here and in SetupFromInfo, so that it
// is set whatever style that call leaves.
VLinkedFileElem::VLinkedFileElem(VFormWindow* canvas, VDocElemInfo* info) : VDocElem(info), TWindow(canvas, "") {
  pk::TakeAttributes(*this, *this, false);
  Attr.Style |= WS_CHILD;
  info->SetupInfo();
  RemakeFile();
}

// Defaulted here and not in the header, where LinkedFile is only declared: destroying the
// unique_ptr needs the complete type.
VLinkedFileElem::~VLinkedFileElem() = default;

// The dynamic_cast is the check that lets Link() use a plain static_cast later; info of another
// kind gives nullptr and no element.
VDocElem* VLinkedFileElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  return dynamic_cast<VLinkedFileInfo*>(info) ? new VLinkedFileElem(canvas, info) : nullptr;
}

VLinkedFileInfo* VLinkedFileElem::Link() const { return static_cast<VLinkedFileInfo*>(Info); }

// The reset makes the old object go before the new one is built; assignment alone would build the
// new one while the old still lived.
void VLinkedFileElem::RemakeFile() {
  FileObject.reset();
  FileObject = std::make_unique<LinkedFile>(this, Link());
}

// Without settings the folder is empty and a bare name comes back as it is.
std::string VLinkedFileElem::FullPath() const {
  VGlobal* settings = GETGLOBAL();
  return LinkFullPath(Link()->Path.Val(), settings ? settings->PicturePath.Val() : "");
}

// A bare name is answered true without looking at the disk; any other text must exist as a file.
bool VLinkedFileElem::Reachable() const {
  const char* path = Link()->Path.Val();
  return ClassifyLinkPath(path) == VLinkForm::kBareName || AFile16::FileExists(path);
}

// Ids without a rule of their own are always offered. For "*.DOC" 1059 is enabled, since a pattern
// may create a file; for "C:\A.DOC" it is greyed.
bool VLinkedFileElem::CommandEnabled(uint id) const {
  switch (id) {
    case 1057: return !FileObject->CannotOpen && Reachable();
    case 1058: return !FileObject->CannotPrint && Reachable();
    case 1059: return LinkMayCreateNew(Link()->Path.Val());
    default: return true;
  }
}

void VLinkedFileElem::SetupWindow() {
  TWindow::SetupWindow();
  SetupFromInfo(1);
  // SetupFromInfo(1) has just placed the window with SWP_SHOWWINDOW, so hiding must come after it
  // or the window would show again.
  if (!(Info->Flags & kElemVisible)) ShowWindow(SW_HIDE);
  DragAcceptFiles(true);
  EnableWindow(true);
  VRTType period{double(kTimerPeriod)};
  MySetTimer(period);
}

// The timer and the drop target are given up only once the base class agrees to close; a refused
// close leaves both working.
bool VLinkedFileElem::CanClose() {
  if (!TWindow::CanClose()) return false;
  StopTimer();
  if (HWindow) DragAcceptFiles(false);
  return true;
}

// `position` decides whether an existing window is also moved and shown: SetupWindow and
// SetNewSize pass 1, Recreate passes 0. In either case the file object is rebuilt from the current
// path and the selection mark is cleared.
void VLinkedFileElem::SetupFromInfo(int position) {
  pk::TakeAttributes(*this, *this, false);
  Attr.Style |= WS_CHILD;
  RemakeFile();
  Selected = 0;
  if (HWindow && position)
    SetWindowPos(nullptr, Info->Attr.X, Info->Attr.Y, Info->Attr.W, Info->Attr.H, SWP_SHOWWINDOW | SWP_NOZORDER);
}

void VLinkedFileElem::SetFocus() {
  // The `::` is needed: the unqualified name would find this class's own SetFocus.
  if (HWindow) ::SetFocus(HWindow);
}

void VLinkedFileElem::SetNewSize(const VRect& r) {
  VElemAttr& a = Info->Attr;
  a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height() + 1;
  SetupFromInfo(1);
}

VDrawTool* VLinkedFileElem::CreateDrawTool() {
  if (HWindow) SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  VRect r = GetDocElemRect();
  return new VBoxTool(Parent, r, 1, 1);
}

VRect VLinkedFileElem::GetDocElemRect() {
  const VElemAttr& a = Info->Attr;
  // Right and bottom are the last pixels inside the element, hence the - 1: X 10 and W 100 give
  // right 109. SetNewSize adds the 1 back when it stores a rectangle.
  return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H - 1);
}

void VLinkedFileElem::SetEnableState(int on) {
  if (GetParentDesignMode()) VDocElem::SetEnableState(on);
}

// The base class sees the id first, and what it takes ends here. A null `id` is kept away from
// atoi, and a null `value` for 64 becomes the empty path, which detaches the file.
int VLinkedFileElem::SetProp(const char* id, void* value) {
  if (VDocElem::SetProp(id, value)) return 1;
  if (id && std::atoi(id) == 64) {
    AString path(value ? static_cast<const char*>(value) : "");
    path.Upper();
    SetFileName(path.Val());
  }
  ValIsChanged();
  Recreate();
  return 1;
}

VFormInfo* VLinkedFileElem::CreatePropInfo() {
  VFormInfo* form = VDocElem::CreatePropInfo();
  form->SetFieldValue("64", const_cast<char*>(Link()->Path.Val()));
  return form;
}

// The canvas is marked modified in both modes, but the change is reported with the path only
// outside the designer.
void VLinkedFileElem::ValIsChanged() {
  if (VFormWindow* canvas = pk::CanvasOf(*this)) canvas->Modified = 1;
  if (GetParentDesignMode()) return;
  pk::ReportChange(*this, Life, const_cast<char*>(Link()->Path.Val()));
}

void VLinkedFileElem::Recreate() {
  pk::RecreateWindow(*this, *this, [this] { SetupFromInfo(0); });
}

void VLinkedFileElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  if (!ref) return;
  ref->Methods.Add(new AString("GetLink()"));
  ref->Methods.Add(new AString("UnLink()"));
  ref->Properties.Add(new AString("value"));
}

VBaseContext* VLinkedFileElem::CreateContext() { return new VElemContext(Info, this); }

// With the pictures folder C:\PICS, "C:\PICS\A.DOC" is stored as "A.DOC", and FullPath puts the
// folder back. The file object is not rebuilt here: SetProp and EvDropFiles call Recreate
// afterwards for that.
void VLinkedFileElem::SetFileName(const char* path) {
  VGlobal* settings = GETGLOBAL();
  Link()->Path = LinkStoredPath(path ? path : "", settings ? settings->PicturePath.Val() : "").c_str();
  ValIsChanged();
}

// The copy is made first, so a failure leaves path and file object untouched. FileObject is null
// between the reset and RemakeFile; nothing that paints or asks CommandEnabled may run there, as
// both use it unchecked.
bool VLinkedFileElem::VCopyFile(const char* target, const char* source) {
  if (!VCOPYFILE(target, source)) return false;
  FileObject.reset();
  Link()->Path = target;
  RemakeFile();
  ValIsChanged();
  if (HWindow) Invalidate(true);
  return true;
}

// Font and colours are set before FileObject->Draw so that it can draw with them. The inversion
// comes last to cover the icon and name as well as the background.
void VLinkedFileElem::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  TFont* font = Info->GetFont();
  if (font) dc.SelectObject(*font);
  dc.SetBkColor(TColor(Info->BkColor));
  dc.SetTextColor(TColor(Info->TextColor));
  const TRect area(0, 0, Info->Attr.W, Info->Attr.H);
  dc.FillRect(area, TBrush(TColor(Info->BkColor)));
  FileObject->Draw(dc);
  dc.RestoreObjects();
  if (Selected) dc.InvertRect(area);
}

void VLinkedFileElem::EvPaint() {
  if (!GetParentDesignMode()) {
    TWindow::EvPaint();
    return;
  }
  // In the designer the disabled bit is taken off while the window paints, then the whole style is
  // put back from the info.
  SetStyle(GetStyle() & ~WS_DISABLED);
  TWindow::EvPaint();
  SetStyle(Info->Attr.Style);
}

void VLinkedFileElem::EvLButtonDblClk(uint, TPoint&) {
  // The event may run a script that destroys this element, so the watch is taken before it and no
  // member is touched afterwards unless it still says alive. The other handlers that go on after
  // PlayEvent do the same.
  const auto alive = Life.Watch();
  pk::FireThenDefault(*this, *this, Life, 0x39);
  if (!*alive) return;
  const std::string path = Link()->Path.Val();
  const VLinkName split = SplitLinkName(path);
  if (path.empty()) return CmLinkOpenExisting();
  // A reachable file is opened, or offered as text when its object says it cannot be opened. "*"
  // and "A.*" name no single file and skip this step.
  if (split.name != "*" && split.ext != ".*" && Reachable()) {
    if (!FileObject->CannotOpen) return CmLinkOpen();
    const std::string text = kFile + path + kWithExt + split.ext + kNoProgram;
    if (MarkupMessageBox(MainWindow(), text.c_str(), kAttention, MB_YESNO | MB_ICONSTOP) == IDYES)
      CmLinkOpenAsText();
    return;
  }
  // A missing file, "A.*" and a lone "*" (extension shorter than 2) end in the not-found box.
  // "*.DOC" and "*.*" pass on to CmLinkOpenExisting, as the empty path did above.
  if (split.name != "*" || split.ext.size() < 2) {
    const std::string text = kFile + path + kNotFound;
    MarkupMessageBox(MainWindow(), text.c_str(), "", MB_ICONSTOP);
    return;
  }
  CmLinkOpenExisting();
}

void VLinkedFileElem::EvRButtonDown(uint, TPoint& point) {
  const auto alive = Life.Watch();
  PlayEvent(0x3A);
  if (*alive) ShowMenu(point);
}

void VLinkedFileElem::ShowMenu(TPoint point) {
  const bool names = LinkNamesFile(ClassifyLinkPath(Link()->Path.Val()));
  HMENU bar = ::LoadMenuW(GetApplication() ? GetApplication()->GetInstance() : ::GetModuleHandleW(nullptr),
                          MAKEINTRESOURCEW(names ? kFileMenu : kNoFileMenu));
  // The submenu belongs to `bar`, as does the info popup appended to it below, so destroying `bar`
  // frees all three; it must outlive TrackPopupMenu.
  HMENU popup = bar ? ::GetSubMenu(bar, 0) : nullptr;
  if (!popup) {
    if (bar) ::DestroyMenu(bar);
    return;
  }
  // The list covers both menus; EnableMenuItem does nothing for an id the loaded one lacks.
  const uint ids[] = {1057, 1056, 1058, 1127, 1128, 1129, 1130, 1060, 1059};
  for (uint id : ids)
    ::EnableMenuItem(popup, id, MF_BYCOMMAND | (CommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
  if (names) {
    HMENU info = ::CreatePopupMenu();
    char line[kLinkPathSize + 64];
    std::snprintf(line, sizeof line, kNameLine, Link()->Path.Val());
    AppendLine(info, line);
    AFile16 file(Link()->Path.Val());
    // The size line is left out when the file is missing or will not open; the name line stays.
    if (AFile16::FileExists(Link()->Path.Val()) && file.Open() == AFile16::kOk) {
      std::snprintf(line, sizeof line, kSizeLine, file.Size(0));
      AppendLine(info, line);
    }
    ::AppendMenuW(popup, MF_POPUP | MF_STRING, UINT_PTR(info), win::Wide(kInfo).c_str());
  }
  // This changes `point`, which is why ShowMenu takes it by value; TrackPopupMenu wants screen
  // coordinates.
  ClientToScreen(point);
  ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, HWindow, nullptr);
  ::DestroyMenu(bar);
}

void VLinkedFileElem::EvDropFiles(TDropInfo drop) {
  DefaultProcessing();
  if (drop.DragQueryFileCount() == 0) return drop.DragFinish();
  // The first call gives the length without the closing zero: for 12 characters the string holds
  // 12 and the second call is told 13, the zero falling on the string's own terminator. Only the
  // first of several dropped files is used.
  std::wstring name(::DragQueryFileW(drop, 0, nullptr, 0), L'\0');
  ::DragQueryFileW(drop, 0, name.data(), UINT(name.size() + 1));
  // The drop handle is released once the name is copied, so the early return below leaks nothing.
  drop.DragFinish();
  std::string path;
  if (!DroppedLinkPath(std::u16string(name.begin(), name.end()), path)) return;
  SetFileName(path.c_str());
  Recreate();
}

void VLinkedFileElem::EvTimer(uint) { pk::FireThenDefault(*this, *this, Life, 0x3D); }

void VLinkedFileElem::EvKeyDown(uint key, uint repeat, uint flags) {
  pk::KeyDown(*this, *this, Life, key, repeat, flags);
}

void VLinkedFileElem::EvKeyUp(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x35, key, repeat, flags);
}

void VLinkedFileElem::EvChar(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x36, key, repeat, flags);
}

void VLinkedFileElem::EvLButtonDown(uint keys, TPoint& point) {
  SetPopHelpText();
  // Taking the focus sends WM_SETFOCUS at once, so EvSetFocus has marked the field and played 0x32
  // before 0x37 is played.
  SetFocus();
  const auto alive = Life.Watch();
  PlayEvent(0x37);
  if (*alive) TWindow::EvLButtonDown(keys, point);
}

void VLinkedFileElem::EvLButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x38); }
void VLinkedFileElem::EvRButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3B); }
void VLinkedFileElem::EvRButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3C); }
void VLinkedFileElem::EvMouseMove(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3E); }

void VLinkedFileElem::EvSetFocus(HWND) {
  DefaultProcessing();
  // Set before the event, since the element may be gone after it; the repaint that shows the mark
  // waits until it is known to be alive.
  Selected = 1;
  const auto alive = Life.Watch();
  PlayEvent(0x32);
  if (*alive && HWindow) Invalidate(true);
}

void VLinkedFileElem::EvKillFocus(HWND) {
  DefaultProcessing();
  Selected = 0;
  const auto alive = Life.Watch();
  PlayEvent(0x33);
  if (*alive && HWindow) Invalidate(true);
}

int VLinkedFileElem::EvCreate(CREATESTRUCTW& create) {
  int answer = TWindow::EvCreate(create);
  PlayEvent(0x30);
  return answer;
}

bool VLinkedFileElem::EvNcCreate(CREATESTRUCTW&) {
  bool answer = DefaultProcessing() != 0;
  PlayEvent(0x30);
  return answer;
}

void VLinkedFileElem::EvDestroy() { pk::EndWindow(*this, *this); }
void VLinkedFileElem::EvNcDestroy() { pk::EndWindow(*this, *this); }
