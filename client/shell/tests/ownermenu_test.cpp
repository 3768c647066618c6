/*
 * Tests the owner-drawn menu functions by drawing single items into a memory bitmap and counting
 * its pixels, and through a real window that passes its menu messages on to them. The functions
 * share a table of records holding each command's text, width and height. The suite setup loads
 * the bitmaps, adds records and then draws the kMeasureAllCommand item, which measures them; this
 * order matters, since a record added later has not been measured by that pass. The last test
 * makes calls that end the process, and reads the log they leave.
 */
#include "ownermenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_test_util.h"
#include "shell_fixture.h"
#include "trouble.h"
#include "wintext.h"

namespace {

// "&Новый документ\tCtrl-N", "П&ереименовать\tF2", "Переименовать", "Отметить"
const char kNewDocument[] = "&\xCD\xEE\xE2\xFB\xE9 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\tCtrl-N";
// Both rename texts belong to command 3214 and differ, so a test can tell which of them the record
// kept.
const char kRenameMain[] = "\xCF&\xE5\xF0\xE5\xE8\xEC\xE5\xED\xEE\xE2\xE0\xF2\xFC\tF2";
const char kRenameTree[] = "\xCF\xE5\xF0\xE5\xE8\xEC\xE5\xED\xEE\xE2\xE0\xF2\xFC";
const char kMark[] = "\xCE\xF2\xEC\xE5\xF2\xE8\xF2\xFC";

// A COLORREF keeps red in its lowest byte and a 32-bit DIB pixel keeps blue there, so the two are
// swapped: RGB(1, 2, 3) is 0x030201 as a COLORREF and becomes 0x010203.
uint32_t Dib(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
uint32_t Sys(int index) { return Dib(GetSysColor(index)); }

// Asks GetDIBits for 20 rows of 20 pixels at 32 bits each, which fills the 400 entries exactly,
// whatever the bitmap's own colour depth. The bitmap must not be selected into a device context
// during the call.
int BlackPixels(HBITMAP bitmap) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, 20, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  uint32_t bits[400] = {};
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, 20, bits, &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  int n = 0;
  for (uint32_t b : bits) n += (b & 0xFFFFFF) == 0;
  return n;
}

// A 32-bit memory picture of one menu item, filled with a colour no menu uses.
class ItemPicture {
 public:
  static constexpr int W = 220, H = 20;
  static constexpr uint32_t kUntouched = 0x123456;
  ItemPicture() {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, which At relies on when it reads
    // bits[y * W + x].
    info.bmiHeader = {sizeof info.bmiHeader, W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    old = SelectObject(dc, bitmap);
    for (int i = 0; i < W * H; ++i) bits[i] = kUntouched;
  }
  ~ItemPicture() {
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Draw(UINT command, UINT action, UINT state) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = command;
    draw.itemAction = action;
    draw.itemState = state;
    draw.hDC = dc;
    draw.rcItem = {0, 0, W, H};
    DrawMenuItem(draw);
    // GDI may batch its drawing, so the batch is flushed before the tests read the pixels straight
    // from memory.
    GdiFlush();
  }
  // The top byte of such a pixel holds no colour and is masked off before comparing.
  uint32_t At(int x, int y) const { return bits[y * W + x] & 0xFFFFFF; }
  // Counts over the full height from x0 up to but not including x1, so adjoining ranges share no
  // column.
  int CountIn(int x0, int x1, uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == colour;
    return n;
  }
  int Extent(const char* text) const {
    std::wstring wide = win::Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    return size.cx;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
};

class OwnerMenuTest : public ShellTest {
 protected:
  // Runs once for each suite built on this fixture, so also before the window tests.
  static void SetUpTestSuite() {
    LoadMenuBitmaps();
    AddMenuItem(3202, kNewDocument);
    AddMenuItem(3216, kMark);
    ItemPicture picture;
    picture.Draw(kMeasureAllCommand, ODA_DRAWENTIRE, 0);
  }
  std::string Folder() override { return "ownermenu"; }
};

TEST_F(OwnerMenuTest, TheTableLoadsItsPicturesAndFindsTheFirstRow) {
  for (const MenuBitmapRow& row : MenuBitmaps) EXPECT_NE(row.loaded, nullptr) << row.bitmap;
  EXPECT_EQ(BitmapForCommand(3202), MenuBitmaps[0].loaded);
  EXPECT_EQ(BitmapForCommand(3300), MenuBitmaps[22].loaded);
  // Command 3216 has a record but no picture, which the drawing cases below use.
  EXPECT_EQ(BitmapForCommand(3216), nullptr);
  BITMAP info{};
  GetObjectW(BitmapForCommand(3202), sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 20);
  EXPECT_EQ(info.bmHeight, 20);
}

TEST_F(OwnerMenuTest, ItemOneMeasuresEveryRecord) {
  ItemPicture picture;
  const menu_struct& item = *MenuItem(FindMenuItem(3202));
  // GetTextExtentPoint32W counts the ampersand and the tab as characters, and the expected width
  // includes them.
  EXPECT_EQ(item.width, picture.Extent(kNewDocument) + picture.Extent("Shift-XX") + 20);
  EXPECT_EQ(item.height, 20);
  EXPECT_EQ(picture.CountIn(0, ItemPicture::W, ItemPicture::kUntouched), ItemPicture::W * ItemPicture::H);

  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  measure.itemID = 3202;
  MeasureMenuItem(measure);
  EXPECT_EQ(measure.itemWidth, item.width);
  EXPECT_EQ(measure.itemHeight, 20u);
  // Item one measures 0 by 0, so it takes no room on the menu bar.
  measure.itemID = kMeasureAllCommand;
  MeasureMenuItem(measure);
  EXPECT_EQ(measure.itemWidth, 0u);
  EXPECT_EQ(measure.itemHeight, 0u);
}

// The new document's picture: grey background (transparent), a page with a black edge
// from (4, 2) to (14, 17), white inside.
TEST_F(OwnerMenuTest, ItemsDrawTheirPictureLabelKeyAndState) {
  struct Case {
    const char* name;
    UINT command, action, state;
    int background;  // system colour of the untouched places
    int text;        // system colour of the label
    bool picture, key, checkerboard;
  } cases[] = {
      {"normal", 3202, ODA_DRAWENTIRE, 0, COLOR_MENU, COLOR_MENUTEXT, true, true, false},
      {"selected", 3202, ODA_SELECT, ODS_SELECTED, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, true, true, false},
      {"unselected", 3202, ODA_SELECT, 0, COLOR_MENU, COLOR_MENUTEXT, true, true, false},
      {"greyed", 3202, ODA_DRAWENTIRE, ODS_GRAYED, COLOR_MENU, COLOR_MENUTEXT, true, false, true},
      {"no picture", 3216, ODA_DRAWENTIRE, 0, COLOR_MENU, COLOR_MENUTEXT, false, false, false},
      {"no picture, greyed", 3216, ODA_DRAWENTIRE, ODS_GRAYED, COLOR_MENU, COLOR_MENUTEXT, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemPicture p;
    p.Draw(c.command, c.action, c.state);
    // The picture starts one "X" from the left and is 20 wide, and the label starts another "X"
    // after it. With an "X" of 8 pixels the picture covers columns 8 to 27 and the label starts at
    // 36.
    int cw = p.Extent("X");
    uint32_t back = Sys(c.background);
    EXPECT_EQ(p.At(0, 0), back);
    EXPECT_EQ(p.At(cw + 1, 1), back) << "the picture's grey is transparent";
    // The picture's black pixels, about half of them under the checkerboard of a greyed item.
    int ink = p.CountIn(cw, cw + 20, 0);
    int inkOfPicture = c.picture ? BlackPixels(BitmapForCommand(int(c.command))) : 0;
    // Guards the counts below: with hardly any black in the bitmap, the tolerance of 10 would let
    // a missing picture pass.
    ASSERT_TRUE(!c.picture || inkOfPicture > 40);
    if (c.checkerboard) {
      // With 60 black pixels in the bitmap, 20 to 40 must remain. Without a picture the expected
      // number is 0, and up to 10 are allowed.
      EXPECT_LE(ink, inkOfPicture / 2 + 10);
      EXPECT_GE(ink, inkOfPicture / 2 - 10);
    } else {
      EXPECT_EQ(ink, inkOfPicture);
      // This is the top left corner of the page's black edge, so it is black exactly when a
      // picture is drawn.
      EXPECT_EQ(p.At(cw + 4, 2) == 0, c.picture);
    }

    int textX = cw + 20 + cw;
    int labelEnd = textX + p.Extent("&\xCD\xEE\xE2\xFB\xE9 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2");
    if (!c.checkerboard) {
      EXPECT_GT(p.CountIn(textX, labelEnd, Sys(c.text)), 20);
    }
    int keyX = ItemPicture::W - p.Extent("Shift-XXX");
    EXPECT_EQ(p.CountIn(keyX, ItemPicture::W, Sys(c.text)) > 10, c.key);
    // No pixel may keep the fill colour, which shows that the whole item rectangle was painted.
    EXPECT_EQ(p.CountIn(0, ItemPicture::W, ItemPicture::kUntouched), 0);

    if (c.checkerboard) {
      int width = MenuItem(FindMenuItem(int(c.command)))->width;
      int off = 0;
      // Even rows start at column 0 and odd rows at column 1, so the loop visits one colour of the
      // checkerboard, up to the record's width. Each of those pixels must be the menu colour.
      for (int y = 0; y < ItemPicture::H; ++y)
        for (int x = y & 1; x < width; x += 2) off += p.At(x, y) != Sys(COLOR_MENU);
      EXPECT_EQ(off, 0);
    }
  }
}

// A frame with a menu bar that hands its owner-drawn items to the menu functions.
class MenuWindowTest : public OwnerMenuTest {
 protected:
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MEASUREITEM) {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      MeasureMenuItem(*measure);
      measured.push_back({measure->itemID, measure->itemWidth, measure->itemHeight});
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      DrawMenuItem(*draw);
      drawn.push_back({draw->itemID, UINT(draw->rcItem.right - draw->rcItem.left),
                       UINT(draw->rcItem.bottom - draw->rcItem.top)});
      return TRUE;
    }
    // TrackPopupMenu runs its own message loop until the menu closes. The menu sends this message
    // when it starts waiting for input, and ending it there lets the test go on without a user.
    if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) EndMenu();
    return DefWindowProcW(window, msg, wParam, lParam);
  }
  void SetUp() override {
    OwnerMenuTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OwnerMenuTest";
    RegisterClassW(&wc);
    bar = CreateMenu();
    file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 3202, win::Wide(kNewDocument).c_str());
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING | MF_GRAYED, 3214, win::Wide(kRenameMain).c_str());
    AppendMenuW(file, MF_STRING, 3299, win::Wide(std::string(140, 'a')).c_str());
    AppendMenuW(bar, MF_POPUP, UINT_PTR(file), L"File");
    window = CreateWindowW(L"OwnerMenuTest", L"menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200,
                           nullptr, bar, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // The lists are static because the window procedure has no object to reach, so they outlive a
    // test and are emptied here, along with anything recorded while the window was created.
    measured.clear();
    drawn.clear();
  }
  void TearDown() override {
    // Destroying the window also destroys its menu bar and the popup in it. It must come first, as
    // a class cannot be unregistered while one of its windows exists.
    DestroyWindow(window);
    UnregisterClassW(L"OwnerMenuTest", GetModuleHandleW(nullptr));
    OwnerMenuTest::TearDown();
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  struct Seen {
    UINT id, width, height;
  };
  static inline std::vector<Seen> measured, drawn;
  HWND window = nullptr;
  HMENU bar = nullptr, file = nullptr;
};

TEST_F(MenuWindowTest, TheMenuBarsPopupsBecomeOwnerDrawnAndMeasureWhenItemOneIsDrawn) {
  MakeOwnerDrawMenus(window);
  UINT state = GetMenuState(file, 0, MF_BYPOSITION);
  EXPECT_TRUE(state & MF_OWNERDRAW);
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(GetMenuItemID(file, 2), 3214u);
  EXPECT_EQ(std::string(MenuItem(FindMenuItem(3214))->text), kRenameMain);
  // The item was given 140 letters, and the record keeps the first 127.
  EXPECT_EQ(std::string(MenuItem(FindMenuItem(3299))->text), std::string(127, 'a'));
  // Apart from 3216, which the suite setup adds, none of these commands is in this window's menu,
  // yet each must have a record by now.
  for (int command : {3216, 3215, 3219, 3211, 3276, 3277, 3221}) EXPECT_GE(FindMenuItem(command), 0) << command;

  // The tree window's popup: its own text for 3214 does not replace the menu bar's.
  int before = MenuItemCount();
  HMENU tree = CreatePopupMenu();
  AppendMenuW(tree, MF_STRING, 3214, win::Wide(kRenameTree).c_str());
  AppendMenuW(tree, MF_STRING, 3216, win::Wide(kMark).c_str());
  // The second call, and the one on the file menu converted earlier, show that repeating the
  // conversion adds no record.
  MakeOwnerDrawMenu(tree);
  MakeOwnerDrawMenu(tree);
  MakeOwnerDrawMenu(file);
  EXPECT_EQ(MenuItemCount(), before);
  EXPECT_EQ(std::string(MenuItem(FindMenuItem(3214))->text), kRenameMain);

  // The invisible item 1 on the bar measures the records when the bar is drawn.
  MenuItem(FindMenuItem(3299))->width = 0;
  AppendMenuW(bar, MF_OWNERDRAW, kMeasureAllCommand, nullptr);
  // Windows does not redraw a menu bar just because its items changed. The redraw is forced here,
  // so that the draw message for item one reaches Proc before the check.
  DrawMenuBar(window);
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  bool itemOneDrawn = false;
  for (const Seen& s : drawn) itemOneDrawn |= s.id == kMeasureAllCommand;
  EXPECT_TRUE(itemOneDrawn);
  // The width was set to 0 above, so only a new measurement can bring it past 127, more than one
  // pixel for each of the 127 letters.
  EXPECT_GT(MenuItem(FindMenuItem(3299))->width, 127);

  // A popup opened now shows its items at their measured sizes.
  measured.clear();
  drawn.clear();
  TrackPopupMenu(tree, TPM_LEFTALIGN, 10, 10, 0, window, nullptr);
  Pump();
  ASSERT_EQ(drawn.size() >= 2, true);
  for (const Seen& s : measured) {
    const menu_struct& item = *MenuItem(FindMenuItem(int(s.id)));
    EXPECT_EQ(s.width, item.width) << s.id;
    EXPECT_EQ(s.height, item.height) << s.id;
  }
  for (const Seen& s : drawn) EXPECT_GE(s.height, 20u) << s.id;
  // This popup was never attached to a window's menu, so nothing else destroys it.
  DestroyMenu(tree);
}

using OwnerMenuExitTest = OwnerMenuTest;

TEST_F(OwnerMenuExitTest, ACommandWithoutItsRecordIsAnInternalLogicError) {
  // These are the numbers the log gives for a missing record: 583 when drawing, 659 when
  // measuring.
  for (int line : {583, 659}) {
    // A log left from the round before could satisfy the checks, so it is removed first.
    DeleteFileW(L"TROUBLE.LOG");
    // The statement runs in a child process, so the handler that answers the box is set up inside
    // it. The parent sees only the exit code and the log file.
    EXPECT_EXIT(
        {
          boxtest::OnNextBox([](HWND box) { boxtest::Click(box, IDOK); });
          if (line == 583) {
            ItemPicture picture;
            picture.Draw(4999, ODA_DRAWENTIRE, 0);
          }
          if (line == 659) {
            MEASUREITEMSTRUCT measure{};
            measure.itemID = 4999;
            MeasureMenuItem(measure);
          }
        },
        ::testing::ExitedWithCode(int(kAbnormalExit)), "");
    std::string log = ReadBytes("TROUBLE.LOG");
    EXPECT_EQ(log.find("Internal logic error..."), 0u);
    EXPECT_NE(log.find("Code: KD.CPP \\ " + std::to_string(line)), std::string::npos);
  }
  DeleteFileW(L"TROUBLE.LOG");
}

}  // namespace
