/*
 * Tests the wrappers of the common dialogs, a searching edit, the clipboard and profile files
 * against Windows itself. Execute blocks while a dialog is open, so Plan first stores the answer
 * in the shared Script and starts a timer; its callback Act runs inside the dialog's own message
 * loop, finds the window and presses the button. Plan must therefore come before each Execute that
 * shows a dialog. The default-printer test shows none, and the modeless Find dialog is driven
 * directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "owl.h"
#include "owl_test_util.h"
#include "wintext.h"

namespace {

// What the "user" does in the next common dialog that opens on this thread.
struct TScript {
  std::wstring FileName;  // typed into the file-name box when not empty
  int Button = IDOK;
  int Ticks = 0;
  // Set only when Act found a dialog and answered it, not when it gave up.
  bool Seen = false;
};
TScript Script;

// Class #32770 is the window class of standard dialogs. Returning FALSE ends the enumeration at
// the first visible match.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM out) {
  wchar_t cls[16] = {};
  ::GetClassNameW(hwnd, cls, 16);
  if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK Act(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dlg = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dlg));
  // At 200 ms a tick this allows about 12 seconds. A dialog still open then is cancelled, so the
  // test fails instead of blocking the run.
  if (++Script.Ticks > 60) {  // give up rather than hang
    if (dlg) ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    ::KillTimer(nullptr, id);
    return;
  }
  // Not open yet; the timer stays on and the next tick looks again.
  if (!dlg) return;
  // Which control holds the name depends on the dialog's style; setting the text of one that isn't
  // there has no effect.
  if (!Script.FileName.empty()) {
    ::SetDlgItemTextW(dlg, 0x47C, Script.FileName.c_str());  // cmb13, the explorer-style name box
    ::SetDlgItemTextW(dlg, 0x480, Script.FileName.c_str());  // edt1
  }
  // The click is posted, so the timer is already killed when the dialog handles it.
  Script.Seen = true;
  ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(Script.Button, BN_CLICKED), LPARAM(::GetDlgItem(dlg, Script.Button)));
  ::KillTimer(nullptr, id);
}

// Assigning a new TScript also resets Ticks and Seen. A timer without a window gets its id from
// Windows, and Act receives that id to kill it.
void Plan(const std::wstring& fileName, int button) {
  Script = TScript{fileName, button};
  ::SetTimer(nullptr, 0, 200, Act);
}

TEST(FileDialogs, OpenAndSaveGiveRussianPathsIn1251) {
  // OFN_FILEMUSTEXIST refuses a name without a file, so an empty one is made in the current
  // directory first.
  FILE* f = _wfopen(L"Форма.frm", L"wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                              "\xD4\xEE\xF0\xEC\xFB (*.frm)|*.frm|\xC2\xF1\xE5 (*.*)|*.*|");
  Plan(L"Форма.frm", IDOK);
  ASSERT_EQ(TFileOpenDialog(nullptr, data, TResId(), "\xCE\xF2\xEA\xF0\xFB\xF2\xFC").Execute(), IDOK);
  EXPECT_TRUE(Script.Seen);
  std::string path = data.FileName;
  ASSERT_GE(path.size(), 9u);
  // The last ten bytes are the backslash, five letters at one byte each in 1251, and ".frm".
  EXPECT_EQ(path.substr(path.size() - 10), "\\\xD4\xEE\xF0\xEC\xE0.frm") << path;
  char title[32];
  EXPECT_TRUE(TFileOpenDialog(nullptr, data).GetFileTitle(title, sizeof title));
  EXPECT_STREQ(title, "\xD4\xEE\xF0\xEC\xE0.frm");
  EXPECT_EQ(data.FilterIndex, 1);

  // The name is typed without an extension, so the "bmp" given here has to be added. The dialog
  // only picks a name and writes no file, so no overwrite question comes up on a second run.
  TOpenSaveDialog::TData save(OFN_OVERWRITEPROMPT, "BMP|*.bmp|", nullptr, nullptr, "bmp");
  Plan(L"Отчёт", IDOK);
  ASSERT_EQ(TFileSaveDialog(nullptr, save).Execute(), IDOK);
  path = save.FileName;
  EXPECT_EQ(path.substr(path.size() - 10), "\\\xCE\xF2\xF7\xB8\xF2.bmp") << path;  // the default extension added

  TOpenSaveDialog::TData cancelled(0, "*.*|*.*|");
  Plan(L"", IDCANCEL);
  EXPECT_EQ(TFileOpenDialog(nullptr, cancelled).Execute(), IDCANCEL);
  EXPECT_EQ(cancelled.Error, 0u);  // the user's choice, not a failure
  EXPECT_STREQ(cancelled.FileName, "");
}

TEST(ColourAndFontDialogs, StartFromTheGivenChoice) {
  // The Windows colour dialog works with exactly 16 custom colours, so the array can't be shorter.
  TColor custom[16];
  TChooseColorDialog::TData colour(CC_RGBINIT | CC_PREVENTFULLOPEN, TColor(10, 200, 30), custom);
  Plan(L"", IDOK);
  ASSERT_EQ(TChooseColorDialog(nullptr, colour).Execute(), IDOK);
  // OK is pressed without touching anything, so the starting colour must come back.
  EXPECT_EQ(colour.Color, TColor(10, 200, 30));

  TChooseFontDialog::TData font(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
  // A negative height asks for the character height, 16 pixels here, rather than the cell height.
  font.LogFont.lfHeight = -16;
  font.LogFont.lfWeight = FW_NORMAL;
  font.LogFont.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(font.LogFont.lfFaceName, "Arial");
  font.FontType = SCREEN_FONTTYPE;
  Plan(L"", IDOK);
  ASSERT_EQ(TChooseFontDialog(nullptr, font).Execute(), IDOK);
  EXPECT_STRNE(font.LogFont.lfFaceName, "");
  EXPECT_GT(font.PointSize, 0);
  TFont made(&font.LogFont);  // what the dialog gave makes a font
  EXPECT_TRUE(made.IsOK());

  Plan(L"", IDCANCEL);
  EXPECT_EQ(TChooseFontDialog(nullptr, font).Execute(), IDCANCEL);
}

// The test run's print queue is the default printer.
TEST(PrintDialog, DefaultPrinterGivesTheQueueAndAContext) {
  TPrintDialog::TData data;
  // With PD_RETURNDEFAULT no dialog opens, so there is no Plan before Execute.
  data.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_EQ(TPrintDialog(nullptr, data).Execute(), IDOK) << "no print queue: " << data.Error;
  EXPECT_EQ(data.Error, 0u);
  EXPECT_EQ(data.GetDeviceName(), "KDPrinter");
  EXPECT_FALSE(data.GetDriverName().empty());
  ASSERT_NE(data.GetDevMode(), nullptr);
  EXPECT_EQ(std::wstring(data.GetDevMode()->dmDeviceName), L"KDPrinter");
  HDC dc = data.TransferDC();
  ASSERT_NE(dc, nullptr);
  // After the first call the context belongs to the test, which deletes it below.
  EXPECT_EQ(data.TransferDC(), nullptr);  // handed over once
  EXPECT_EQ(::GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_GT(::GetDeviceCaps(dc, HORZRES), 0);
  ::DeleteDC(dc);
}

// A frame whose client is a searching edit.
class TEditorFrame : public TFrameWindow {
 public:
  TEditorFrame(TEditSearch* editor) : TFrameWindow(nullptr, "editor", editor) {
    Attr.X = Attr.Y = 0;
    Attr.W = 400;
    Attr.H = 300;
  }
};

TEST(EditSearch, FindDialogFindsAndSelectsThenCloses) {
  auto* editor = new TEditSearch(nullptr, 1, "\xCF\xE5\xF0\xE2\xE0\xFF \xF1\xF2\xF0\xEE\xEA\xE0\r\n"
                                              "\xE2\xF2\xEE\xF0\xE0\xFF \xD1\xD2\xD0\xCE\xCA\xC0",
                                 0, 0, 0, 0);
  TEditorFrame frame(editor);
  ASSERT_TRUE(frame.Create());
  frame.Show(SW_SHOW);
  editor->SetFocus();
  editor->SetSelection(0, 0);

  // The frame routes the menu command to the focused edit.
  frame.SendMessage(WM_COMMAND, CM_EDITFIND);
  ASSERT_NE(editor->SearchDialog, nullptr);
  // The handle is kept because SearchDialog is null once the dialog closes, and the window is
  // checked after that.
  HWND dlg = editor->SearchDialog->HWindow;
  ASSERT_TRUE(::IsWindow(dlg));
  ::SetDlgItemTextW(dlg, 0x480, L"строка");  // edt1: the text to find
  ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(::GetDlgItem(dlg, IDOK)));
  ASSERT_TRUE(PumpUntil([&] { return editor->LastFound >= 0; }));
  // Six letters and a space come before the word, so it starts at 7.
  EXPECT_EQ(editor->LastFound, 7);
  EXPECT_EQ(editor->SearchData.FindWhat, "\xF1\xF2\xF0\xEE\xEA\xE0");
  // Find next, ignoring case: the capitalised word of the second line.
  editor->SendMessage(WM_COMMAND, CM_EDITFINDNEXT);
  // The first line takes 13 characters and its line end 2, so the second starts at 15; six letters
  // and a space more give 22.
  EXPECT_EQ(editor->LastFound, 22);
  EXPECT_EQ(editor->GetSelectedText(), "\xD1\xD2\xD0\xCE\xCA\xC0");

  ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(::GetDlgItem(dlg, IDCANCEL)));
  EXPECT_EQ(editor->SearchDialog, nullptr);
  // SearchDialog is cleared at once, but the dialog may stay among the editor's children until
  // messages are pumped.
  ASSERT_TRUE(PumpUntil([&] { return editor->NumChildren() == 0; }));
  EXPECT_FALSE(::IsWindow(dlg));
  frame.Destroy();
}

TEST(ClipboardAndProfile, TextsAndPrivateFormats) {
  TWindow owner(nullptr, "owner");
  ASSERT_TRUE(owner.Create());
  uint format = TClipboard::RegisterClipboardFormat("zuxa_rectangle_table");
  ASSERT_NE(format, 0u);
  EXPECT_EQ(TClipboard::GetClipboardFormatName(format), "zuxa_rectangle_table");
  {
    // The block closes the clipboard before the next TClipboard opens it.
    TClipboard clip(owner.HWindow);
    ASSERT_TRUE(clip.IsOpen());
    clip.EmptyClipboard();
    EXPECT_TRUE(clip.SetText("\xD2\xE0\xE1\xEB\xE8\xF6\xE0"));  // "Таблица"
    // The length is given because the data contains zero bytes.
    EXPECT_TRUE(clip.SetData(format, "\x02\x00\x03\x00", 4));
  }
  EXPECT_TRUE(TClipboard::IsClipboardFormatAvailable(format));
  {
    TClipboard clip(owner.HWindow);
    EXPECT_EQ(clip.GetText(), "\xD2\xE0\xE1\xEB\xE8\xF6\xE0");
    std::string bytes = clip.GetData(format);
    // The memory block behind the clipboard may be larger than what was stored, so only the first
    // four bytes are compared.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x00\x03\x00", 4));
  }

  // The path must be full: Windows looks for a bare profile name in its own directory. Deleting
  // the old file makes the first GetInt fall back to its default.
  char path[MAX_PATH];
  ::GetFullPathNameA("owl_test.ini", MAX_PATH, path, nullptr);
  ::DeleteFileA(path);
  TProfile profile("\xCE\xEF\xF6\xE8\xE8", path);  // section "Опции"
  EXPECT_EQ(profile.GetInt("Size", 12), 12);
  EXPECT_TRUE(profile.WriteInt("Size", 14));
  EXPECT_TRUE(profile.WriteString("\xD8\xF0\xE8\xF4\xF2", "Times New Roman"));
  TProfile again("\xCE\xEF\xF6\xE8\xE8", path);
  EXPECT_EQ(again.GetInt("Size", 12), 14);
  // Room for five characters and the terminator, which is just "Times".
  char buffer[6];
  EXPECT_TRUE(again.GetString("\xD8\xF0\xE8\xF4\xF2", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Times");  // cut to the buffer
  // False says the key is missing, though the default is still copied into the buffer.
  EXPECT_FALSE(again.GetString("missing", buffer, sizeof buffer, "dflt"));
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(again.GetString("missing", ""), "");
}

}  // namespace
