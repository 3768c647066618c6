/*
 * Paints the cover window and carries the update from the folder question to the closing message.
 * SetupWindow shows the cover, calls Update and posts the quit message when Update returns,
 * whatever the outcome. Update hands the chosen files to a VUpdateSet and commits them after the
 * last copy. The palette handlers matter only on palette devices; elsewhere the gradient is
 * painted in direct RGB colours.
 */
#include "vcover.h"

#include <lzexpand.h>

#include <cstdio>

#include "cdlgmsg.h"
#include "setuptexts.h"
#include "update.h"
#include "vdiskdlg.h"
#include "wintext.h"

namespace {

constexpr int kShades = 64;

std::unique_ptr<TPalette> MakeCoverPalette() {
  PALETTEENTRY entries[kShades];
  for (int i = 0; i < kShades; ++i) entries[i] = CoverPaletteEntry(i);
  return std::make_unique<TPalette>(entries, kShades);
}

bool IsPaletteDevice() {
  TScreenDC screen;
  return (screen.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
}

// The installed folder last used, from WIN.INI; "C:\PAPYRIX\" when none is set.
std::wstring InstalledFolderSetting() {
  // The call answers the number of characters copied, without the terminating null, and resize
  // cuts the buffer to that.
  std::wstring value(32768, L'\0');
  value.resize(::GetProfileStringW(L"Q7WMail", L"Q7SCRIBANT", L"", value.data(), DWORD(value.size())));
  return value.empty() ? std::wstring(L"C:\\PAPYRIX\\") : value;
}

}  // namespace

PALETTEENTRY CoverPaletteEntry(int index) {
  // Index 0 is black and 63 gives 63 * 255 / 64 = 251, so the full 255 is not reached.
  return PALETTEENTRY{0, 0, BYTE(index * 255.0 / kShades), PC_NOCOLLAPSE};
}

int CoverPaletteIndex(int y, int height) {
  double x = 1.0 - double(y) / height;
  int index = int(x * kShades);
  return index < kShades ? index : kShades - 1;
}

void PaintCover(TDC& dc, const TRect& area, const TPalette* palette) {
  if (palette) {
    dc.SelectObject(*palette);
    dc.RealizePalette();
  }
  dc.FillRect(area, HBRUSH(::GetStockObject(BLACK_BRUSH)));
  int height = area.Height();
  for (int y = 0; y < height; ++y) {
    double x = 1.0 - double(y) / height;
    TColor color = palette ? TColor(PALETTEINDEX(CoverPaletteIndex(y, height))) : TColor(0, 0, int(x * 255.0));
    dc.FillRect(TRect(area.left, area.top + y, area.right, area.top + y + 1), TBrush(color));
  }
  if (palette) dc.RestorePalette();

  dc.SetBkMode(TRANSPARENT);
  TFont font(nullptr, 30, 10, 0, 0, FW_BOLD, VARIABLE_PITCH, 0, 0, 0, RUSSIAN_CHARSET, OUT_STRING_PRECIS,
             CLIP_DEFAULT_PRECIS, DRAFT_QUALITY);
  dc.SelectObject(font);
  // The black shadow goes first, 4 pixels right and down, and the white text covers part of it. In
  // the reverse order the shadow would cut into the title. The transparent background keeps the
  // gradient visible between the letters.
  TColor oldColor = dc.SetTextColor(TColor(0, 0, 0));
  dc.TextOut(15, 15, kTitle);
  dc.SetTextColor(TColor(255, 255, 255));
  dc.TextOut(11, 11, kTitle);
  dc.SetTextColor(oldColor);
  // The font must leave the context before the local TFont is destroyed, since GDI objects must
  // not be deleted while selected.
  dc.RestoreFont();
}

DEFINE_RESPONSE_TABLE1(VCover, TFrameWindow)
  EV_WM_QUERYNEWPALETTE,
  EV_WM_PALETTECHANGED,
END_RESPONSE_TABLE;

VCover::VCover(std::wstring disketteFolder, std::wstring ownName)
    : TWindow(nullptr, kTitle),
      TFrameWindow(nullptr, kTitle),
      Palette(MakeCoverPalette()),
      PaletteDevice(IsPaletteDevice()),
      DisketteFolder(std::move(disketteFolder)),
      OwnName(std::move(ownName)) {
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  Attr.X = 0;
  Attr.Y = 0;
  Attr.W = ::GetSystemMetrics(SM_CXSCREEN);
  Attr.H = ::GetSystemMetrics(SM_CYSCREEN);
}

VCover::~VCover() = default;

void VCover::Paint(TDC& dc, bool, TRect&) { PaintCover(dc, GetClientRect(), PaletteDevice ? Palette.get() : nullptr); }

// Realizing answers how many entries were mapped anew. Only then is a repaint needed, and without
// erasing, as Paint covers the whole client area.
bool VCover::EvQueryNewPalette() {
  if (!PaletteDevice) return false;
  TClientDC dc(HWindow);
  dc.SelectObject(*Palette);
  int changed = dc.RealizePalette();
  if (changed > 0) Invalidate(false);
  dc.RestorePalette();
  return changed > 0;
}

void VCover::EvPaletteChanged(HWND hWndPalChg) {
  // The window's own realization sends this message too; answering it would realize again and
  // could go on without end.
  if (hWndPalChg != HWindow) EvQueryNewPalette();
}

void VCover::SetupWindow() {
  TFrameWindow::SetupWindow();
  Show(SW_SHOW);
  // Paints the cover at once, before Update opens its dialog and keeps this method from returning.
  UpdateWindow();
  Update();
  ::PostQuitMessage(0);
}

void VCover::ShowCopyFailure(const std::wstring& path, int32_t code) {
  // The text's %s takes the wide path: %ls means that under every printf convention.
  std::wstring format = win::Wide(kCopyFailed);
  // The text must contain %s, followed by an integer conversion for the code, because the
  // arguments are passed in that order.
  format.replace(format.find(L"%s"), 2, L"%ls");
  // The 16 extra characters leave room for the code, at most 11 characters long, and the
  // terminating null.
  std::wstring text(format.size() + path.size() + 16, L'\0');
  text.resize(std::swprintf(text.data(), text.size(), format.c_str(), path.c_str(), int(code)));
  ::MessageBoxW(HWindow, text.c_str(), win::Wide(kFailureCaption).c_str(), MB_OK | MB_ICONSTOP);
}

// Asks for the installed folder, expands the chosen diskette files beside their installed
// files and replaces them only when every copy is whole.
void VCover::Update() {
  GetApplication()->EnableCtl3d(true);
  std::wstring folder = InstalledFolderSetting();
  // Any answer but OK ends the run before a file is touched.
  if (VDiskDialog(this, folder).Execute() != IDOK) return;
  folder = WithBackslash(folder);

  UpdateWindow();
  auto wait = std::make_unique<CDialogMessage>(this, kUpdating);
  // Declared after the wait message and so destroyed before it: on an early return the leftover
  // copies are deleted first, then the message goes.
  VUpdateSet files(folder);
  std::wstring path;
  for (const std::wstring& source : ChooseFiles(DisketteFolder, OwnName, folder)) {
    // CopyExpandedFile changes its argument to the target, so it gets a copy, and the failure
    // message names the installed file.
    path = source;
    int32_t result = files.CopyExpandedFile(path);
    if (result < 0) {
      ShowCopyFailure(path, result);
      return;
    }
  }
  if (!files.Commit(path)) {
    ShowCopyFailure(path, LZERROR_WRITE);
    return;
  }
  wait.reset();
  // Commit also succeeds on an empty set, so a count of 0 means that no diskette file was chosen.
  if (files.ReplacedCount() > 0)
    MessageBox(kDone, kDoneCaption, MB_OK | MB_ICONINFORMATION);
  else
    MessageBox(kDisketteDamaged, kFailureCaption, MB_OK);
}
