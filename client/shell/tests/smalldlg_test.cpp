/*
 * Runs three small dialogs for real and plays the user from inside them. Each test registers a
 * handler with OnNextBox, then constructs the dialog and calls Execute; the handler notes the
 * state of the controls and acts on them, and most checks follow once Execute has returned.
 * Results come back through pointers given to the constructor, so those variables must outlive the
 * dialog. The clear-folder dialog also keeps its choices in the client's INI file from one opening
 * to the next.
 */
#include "smalldlg.h"

#include <gtest/gtest.h>

#include <string>

#include "box_test_util.h"
#include "kdini.h"
#include "shell_fixture.h"
#include "shelltexts.h"
#include "wintext.h"

namespace {

// "Вы точно хотите очистить содержимое папки 'Входящие' ?"
const char kQuestion[] =
    "\xC2\xFB \xF2\xEE\xF7\xED\xEE \xF5\xEE\xF2\xE8\xF2\xE5 \xEE\xF7\xE8\xF1\xF2\xE8\xF2\xFC "
    "\xF1\xEE\xE4\xE5\xF0\xE6\xE8\xEC\xEE\xE5 \xEF\xE0\xEF\xEA\xE8 '\xC2\xF5\xEE\xE4\xFF\xF9\xE8\xE5' ?";
// "Статус", "Поступил", "Автоматическая пересылка документов"
const char kState[] = "\xD1\xF2\xE0\xF2\xF3\xF1";
const char kReceived[] = "\xCF\xEE\xF1\xF2\xF3\xEF\xE8\xEB";
const char kAutoCaption[] =
    "\xC0\xE2\xF2\xEE\xEC\xE0\xF2\xE8\xF7\xE5\xF1\xEA\xE0\xFF \xEF\xE5\xF0\xE5\xF1\xFB\xEB\xEA\xE0 "
    "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2";

bool Checked(HWND box, int id) { return SendDlgItemMessageW(box, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND box, int id, bool on) {
  SendDlgItemMessageW(box, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

class SmallDialogTest : public ShellTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("smalldlg_test");
  }
  // SetUp runs after construction, so this override decides the folder that root is built from.
  std::string Folder() override { return "smalldlg"; }
  std::string Ini() { return settings->ClientIniPath.Val(); }
};

// Documents adds 0x10 and folders 0x20 to the word, which keeps its 0x1: both give 0x31. The rows
// share one INI file and so depend on their order: the third ticks both but cancels, which changes
// neither the word nor the stored choices, so the fourth opens with both still off.
TEST_F(SmallDialogTest, ClearFolderRemembersItsChoicesAndOrsTheFlags) {
  struct Step {
    const char* name;
    bool documentsShown, foldersShown;  // the boxes as the dialog opens
    bool documents, folders;            // as the user leaves them
    int button;
    int flagsAfter;  // the word starts at 0x1
  } steps[] = {
      {"first run", true, false, true, false, IDOK, 0x11},
      {"both off", true, false, false, false, IDOK, 0x1},
      {"remembered off, folders on, cancelled", false, false, true, true, IDCANCEL, 0x1},
      {"still off, both on", false, false, true, true, IDOK, 0x31},
      {"both remembered", true, true, false, true, IDOK, 0x21},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    int flags = 0x1;
    bool shownDocuments = false, shownFolders = false;
    std::string question;
    boxtest::OnNextBox([&](HWND box) {
      question = win::GetItemText(box, CDialogClearFolder::IdQuestion);
      shownDocuments = Checked(box, CDialogClearFolder::IdDocuments);
      shownFolders = Checked(box, CDialogClearFolder::IdFolders);
      SetChecked(box, CDialogClearFolder::IdDocuments, s.documents);
      SetChecked(box, CDialogClearFolder::IdFolders, s.folders);
      boxtest::Click(box, s.button);
    });
    CDialogClearFolder dialog(nullptr, &flags, kQuestion);
    EXPECT_EQ(dialog.Execute(), s.button);
    EXPECT_EQ(question, kQuestion);
    EXPECT_EQ(shownDocuments, s.documentsShown);
    EXPECT_EQ(shownFolders, s.foldersShown);
    EXPECT_EQ(flags, s.flagsAfter);
  }
  // The default of -1 tells a key that was not written from a stored 0.
  EXPECT_EQ(ReadIniInt(Ini().c_str(), "ClearFolder", "Documents", -1), 0);
  EXPECT_EQ(ReadIniInt(Ini().c_str(), "ClearFolder", "Folders", -1), 1);
}

// Captions are joined with a comma and a space in the list's order, not the order picked, and go
// after any text already there. No pick leaves the text empty, and Cancel leaves y as it was.
TEST_F(SmallDialogTest, FieldListAnswersTheSelectedCaptionsInTheListsOrder) {
  struct {
    const char* given;
    std::vector<const char*> picked;
    int button;
    std::string result;
  } cases[] = {
      {"", {kState, kReceived}, IDOK, std::string(kReceived) + ", " + kState},
      {"x", {kState}, IDOK, std::string("x, ") + kState},
      {"", {}, IDOK, ""},
      {"y", {kState}, IDCANCEL, "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    AString result(c.given);
    int count = 0;
    bool focused = false;
    boxtest::OnNextBox([&](HWND box) {
      HWND list = GetDlgItem(box, Dialog_FieldsList::IdList);
      count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
      focused = GetFocus() == list;
      for (const char* caption : c.picked) {
        std::wstring wide = win::Wide(caption);
        LRESULT at = SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(wide.c_str()));
        // A caption that is not found gives -1, which LB_SETSEL takes as all items, so a wrong
        // spelling shows in the result.
        SendMessageW(list, LB_SETSEL, TRUE, at);
      }
      boxtest::Click(box, c.button);
    });
    TPoint where(10, 10);
    Dialog_FieldsList dialog(nullptr, &result, &where);
    EXPECT_EQ(dialog.Execute(), c.button);
    EXPECT_EQ(count, 13);
    EXPECT_TRUE(focused);
    EXPECT_EQ(std::string(result.Val()), c.result);
  }
}

// The countdown is stepped by the dialog's own timer message, 100 ms each.
class RemoteDialogTest : public SmallDialogTest {
 protected:
  // A sent message is handled before SendMessageW returns, so the box may be gone after any tick;
  // IsWindow then ends the loop.
  static void Tick(HWND box, int n) {
    for (int i = 0; i < n && IsWindow(box); ++i) SendMessageW(box, WM_TIMER, CDialogRemote::kTimerId, 0);
  }
  // The pixel at (x, y) of the dialog's icon drawn 32 x 32 on white; black when it has none.
  static COLORREF IconPixel(HWND box, int x, int y) {
    HICON icon = HICON(SendDlgItemMessageW(box, CDialogRemote::IdIcon, STM_GETICON, 0, 0));
    if (!icon) return RGB(0, 0, 0);
    HDC screen = GetDC(nullptr), dc = CreateCompatibleDC(screen);
    // Made from the screen's context, as a fresh memory context holds a monochrome bitmap and
    // would yield one without colour.
    HBITMAP canvas = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all{0, 0, 32, 32};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    COLORREF pixel = GetPixel(dc, x, y);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixel;
  }
};

// A last argument of 0 means no countdown: 200 ticks do not close the box, and Bar() is null. The
// constructor already sets the answer to 1, as the check before Execute shows.
TEST_F(RemoteDialogTest, WithoutCountdownItWaitsAndShowsItsIconButNoBar) {
  int16_t answer = -1;
  bool areaVisible = true;
  std::string caption;
  COLORREF modem = 0, above = 0;
  boxtest::OnNextBox([&](HWND box) {
    areaVisible = IsWindowVisible(GetDlgItem(box, CDialogRemote::IdBarArea));
    caption = win::GetText(box);
    modem = IconPixel(box, 16, 18);
    above = IconPixel(box, 16, 1);
    Tick(box, 200);
    boxtest::Click(box, IDOK);
  });
  CDialogRemote dialog(nullptr, &answer, "Caption", 0);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(areaVisible);
  EXPECT_EQ(caption, "Caption");
  EXPECT_EQ(dialog.Bar(), nullptr);
  // The program's icon 5: the modem's grey box, and nothing drawn above the handset.
  EXPECT_EQ(modem, RGB(128, 128, 128));
  EXPECT_EQ(above, RGB(255, 255, 255));
}

// No button is clicked: the ticks use up the width and the dialog ends itself with IDOK, turning
// the answer from 0 to 1. The 1000 further ticks are an upper limit, as Tick stops when the window
// goes.
TEST_F(RemoteDialogTest, TheCountdownClosesByItselfAnsweringNow) {
  int16_t answer = 0;
  int width = 0, after10 = 0;
  COLORREF left = 0, run = 0;
  // Filled in after construction, because the handler is registered before the dialog exists; it
  // is read only once Execute has opened the box.
  CDialogRemote* self = nullptr;
  boxtest::OnNextBox([&](HWND box) {
    width = self->Remaining();
    Tick(box, 10);
    after10 = self->Remaining();
    HDC dc = GetDC(*self->Bar());
    left = GetPixel(dc, after10 - 1, 2);
    run = GetPixel(dc, after10 + 3, 2);  // the tenth tick painted up to after10 + 2
    ReleaseDC(*self->Bar(), dc);
    Tick(box, 1000);
  });
  CDialogRemote dialog(nullptr, &answer, kAutoCaption, 1);
  self = &dialog;
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(answer, 1);
  EXPECT_GT(width, 100);
  // Ten ticks take 20 pixels off the bar, an average of 2 each.
  EXPECT_EQ(after10, width - 20);
  EXPECT_EQ(left, kBarLeftColour);
  EXPECT_EQ(run, kBarRunColour);
  EXPECT_LE(dialog.Remaining(), 0);
}

// Five ticks shorten the bar without using it up; the click must then freeze it, so the value read
// inside equals the one after closing. The answer starts at 1 to make the 0 visible.
TEST_F(RemoteDialogTest, LaterStopsTheCountdownAndAnswersZero) {
  int16_t answer = 1;
  CDialogRemote* self = nullptr;
  int remaining = 0;
  boxtest::OnNextBox([&](HWND box) {
    Tick(box, 5);
    remaining = self->Remaining();
    boxtest::Click(box, IDCANCEL);
  });
  CDialogRemote dialog(nullptr, &answer, kAutoCaption, 1);
  self = &dialog;
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(answer, 0);
  EXPECT_GT(remaining, 0);
  EXPECT_EQ(dialog.Remaining(), remaining);
}

}  // namespace
