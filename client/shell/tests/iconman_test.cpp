/*
 * Loads icons and cursors through the global IconMan and checks the handles, the cache count and
 * the boxes that a failed load opens. The fixture makes a new CIconMan before each of its tests
 * and deletes it afterwards, so every count starts from an empty cache; the two tests outside it
 * build their own manager with a library name. A box waits for an answer, so a handler is
 * installed through boxtest before the call that may open one.
 */
#include "iconman.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_test_util.h"
#include "owl.h"
#include "trouble.h"

namespace {

// The colours an icon leaves on white: the share of pixels it changed.
double Coverage(HICON icon) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, and 32 bits a pixel need no row padding, so the
  // bits read as 1024 pixels in a row.
  info.bmiHeader = {sizeof info.bmiHeader, 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  // GDI may batch its drawing; without the flush the loop could read pixels that are not painted
  // yet.
  GdiFlush();
  int changed = 0;
  // The top byte is no colour and is masked off. Against the limit of 0.03 an icon needs 31
  // changed pixels: 31 / 1024 is 0.0303, while 30 give 0.0293.
  for (int i = 0; i < 32 * 32; ++i)
    if ((static_cast<uint32_t*>(bits)[i] & 0xFFFFFF) != 0xFFFFFF) ++changed;
  // A bitmap cannot be deleted while a device context holds it, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return changed / 1024.0;
}

class IconManTest : public ::testing::Test {
 protected:
  void SetUp() override { IconMan = new CIconMan; }
  void TearDown() override {
    delete IconMan;
    IconMan = nullptr;
  }
  // Records the text of every box that opens while `action` runs, answering OK.
  std::vector<std::string> Boxes(const std::function<void()>& action) {
    std::vector<std::string> texts;
    boxtest::OnBox([&texts](HWND box) {
      texts.push_back(win::GetText(box) + "|" + win::GetText(GetDlgItem(box, 0xFFFF)));
      boxtest::Click(box, IDOK);
      return false;  // keep answering
    });
    action();
    boxtest::Stop();
    return texts;
  }
};

TEST_F(IconManTest, EveryIconAndCursorOfTheLibraryLoads) {
  std::vector<uint16_t> icons;
  for (uint16_t id = 3610; id <= 3630; ++id) icons.push_back(id);
  for (uint16_t id = 3642; id <= 3645; ++id) icons.push_back(id);
  for (uint16_t id = 3654; id <= 3667; ++id) icons.push_back(id);
  // 21 + 4 + 14 ids from the three ranges.
  ASSERT_EQ(icons.size(), 39u);
  std::vector<std::string> boxes = Boxes([&] {
    for (uint16_t id : icons) {
      TIcon* icon = IconMan->GetIcon(id);
      // A failed ASSERT leaves only this lambda, so Boxes still removes its handler.
      ASSERT_NE(icon, nullptr) << id;
      EXPECT_GT(Coverage(*icon), 0.03) << id;  // a picture, not an empty square
    }
    for (uint16_t id = 3460; id <= 3463; ++id) EXPECT_NE(IconMan->GetCursor(id), nullptr) << id;
  });
  EXPECT_TRUE(boxes.empty());
  // The 39 icons and the 4 cursors share one count.
  EXPECT_EQ(IconMan->CachedCount(), 43u);
}

TEST_F(IconManTest, AnIconIsLoadedOnceAndCached) {
  TIcon* first = IconMan->GetIcon(3611);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(IconMan->GetIcon(3611), first);
  EXPECT_EQ(IconMan->CachedCount(), 1u);
  HCURSOR cursor = IconMan->GetCursor(3461);
  EXPECT_EQ(IconMan->GetCursor(3461), cursor);
  EXPECT_EQ(IconMan->CachedCount(), 2u);
}

TEST_F(IconManTest, AMissingIdShowsItsBoxAtEveryRequest) {
  std::vector<std::string> boxes = Boxes([] {
    // A failure is not cached, so the second request tries again and shows a second box.
    EXPECT_EQ(IconMan->GetIcon(3999), nullptr);
    EXPECT_EQ(IconMan->GetIcon(3999), nullptr);
    EXPECT_EQ(IconMan->GetCursor(3611), nullptr);  // an icon id is no cursor
  });
  EXPECT_EQ(boxes, (std::vector<std::string>{"IconMan|Error loading icon, res Id: 3999",
                                             "IconMan|Error loading icon, res Id: 3999",
                                             "IconMan|Error loading cursor, res Id: 3611"}));
  EXPECT_EQ(IconMan->CachedCount(), 0u);
}

TEST_F(IconManTest, CursorSwitchesAnswerThePreviousCursor) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
  // Sets a known start; its answer depends on the cursor before the test and is not checked.
  // 0x7F00 is the number of IDC_ARROW and 0x7F02 that of IDC_WAIT.
  IconMan->SetCursor(0x7F00);
  EXPECT_EQ(IconMan->SetCursor(0x7F02), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(IconMan->SetCursor(0x7F00), wait);
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(IconMan->SetCursorById(3461), arrow);
  EXPECT_EQ(GetCursor(), IconMan->GetCursor(3461));
  EXPECT_EQ(IconMan->SetCursor(0x7F00), IconMan->GetCursor(3461));
}

TEST(IconManDamaged, ADamagedPictureIsAMissingOne) {
  IconMan = new CIconMan("kdres_damaged.dll");
  std::vector<std::string> texts;
  boxtest::OnBox([&texts](HWND box) {
    texts.push_back(win::GetText(GetDlgItem(box, 0xFFFF)));
    boxtest::Click(box, IDOK);
    return false;
  });
  EXPECT_EQ(IconMan->GetIcon(3610), nullptr);  // its picture is no picture
  EXPECT_EQ(IconMan->GetIcon(3611), nullptr);  // its picture is missing
  EXPECT_EQ(IconMan->GetCursor(3460), nullptr);
  boxtest::Stop();
  EXPECT_EQ(texts, (std::vector<std::string>{"Error loading icon, res Id: 3610",
                                             "Error loading icon, res Id: 3611",
                                             "Error loading cursor, res Id: 3460"}));
  delete IconMan;
  IconMan = nullptr;
}

// EXPECT_EXIT runs the statement in a child process, so the box handler has to be installed inside
// it.
TEST(IconManExit, WithoutTheLibraryTheProgramEnds) {
  EXPECT_EXIT(
      {
        boxtest::OnNextBox([](HWND box) { boxtest::Click(box, IDOK); });
        new CIconMan("NOKDRES.DLL");
      },
      ::testing::ExitedWithCode(int(kAbnormalExit)), "");
}

}  // namespace
