/*
 * Runs the about and system information dialogs modally and compares what they showed with
 * constants or with freshly counted figures. Execute returns only when the box has closed, so each
 * test first gives player.Play a step that reads the controls into local variables and then closes
 * the box. The figures and their text are also checked without a dialog, through
 * CountSystemFigures and SystemFiguresText.
 */
#include "infodlg.h"

#include <gtest/gtest.h>

#include "dialogs_fixture.h"
#include "dlgtexts.h"
#include "kdbuild.h"
#include "splashkit.h"

namespace {

class AboutTest : public DialogsTest {
 protected:
  // A copy of what the box showed, as its controls are gone once Execute returns.
  struct Shown {
    std::string title, station, version, specialFor, maker, buildDate;
    // Starts as true, so a test that expects the area hidden fails if Read never ran.
    bool iconAreaVisible = true, open = false;
  };
  Shown Read(HWND box) {
    Shown s;
    s.title = ItemText(box, CDialogAbout::IdTitle);
    s.station = ItemText(box, CDialogAbout::IdStation);
    s.version = ItemText(box, CDialogAbout::IdVersion);
    s.specialFor = ItemText(box, CDialogAbout::IdSpecialFor);
    s.maker = ItemText(box, CDialogAbout::IdMaker);
    s.buildDate = ItemText(box, CDialogAbout::IdBuildDate);
    s.iconAreaVisible = ::IsWindowVisible(::GetDlgItem(box, CDialogAbout::IdIconArea));
    return s;
  }
  // A double click at the centre of the icon area, moved by the offset.
  static void DoubleClick(HWND box, int dx) {
    RECT r;
    ::GetWindowRect(::GetDlgItem(box, CDialogAbout::IdIconArea), &r);
    // The centre is worked out in screen coordinates, then converted, because the message carries
    // client coordinates. It is sent to the dialog itself, not to the icon area, and is handled
    // before the call returns.
    POINT at{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
    ::ScreenToClient(box, &at);
    ::SendMessageW(box, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }
};

TEST_F(AboutTest, EachBuildShowsItsStationAndTheInterfaceLine) {
  struct {
    KDBuild build;
    const char* specialFor;
    const char* station;
  } cases[] = {{KDBuild::Network, "", kAboutNetwork}, {KDBuild::Remote, "\xC4\xEB\xFF \xEE\xF2\xE4\xE5\xEB\xE0", kAboutRemote}};
  // The build is global to the program, so it is put back after the loop for the tests that
  // follow.
  const KDBuild before = ClientBuild();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station);
    SetClientBuild(c.build);
    std::snprintf(Options->SpecialFor, sizeof Options->SpecialFor, "%s", c.specialFor);
    Shown shown;
    player.Play({[&](HWND box) {
      shown = Read(box);
      MaybeSavePicture(box, "about");
      PressButton(box, IDOK);
    }});
    CDialogAbout dialog(nullptr);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(shown.title, kAboutTitle);
    EXPECT_EQ(shown.station, c.station);
    EXPECT_EQ(shown.version, kAboutVersion);
    EXPECT_EQ(shown.specialFor, c.specialFor);
    EXPECT_EQ(shown.maker, kAboutMaker);
    EXPECT_EQ(shown.buildDate, kAboutBuildDate);
    EXPECT_FALSE(shown.iconAreaVisible);
    // No double click took place, so the result keeps its zero.
    EXPECT_EQ(dialog.SplashResult(), 0);
  }
  SetClientBuild(before);
}

TEST_F(AboutTest, ADoubleClickOnTheIconRunsTheInformationWindowBesideItNothing) {
  bool stillOpen = false;
  player.Play({[&](HWND box) {
    DoubleClick(box, 60);  // beside the icon
    // The click was sent, not posted, so the box has already dealt with it here.
    stillOpen = ::IsWindowVisible(box) != FALSE;
    // Once the box has closed, the information window runs until a key.
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND focus = ::GetFocus();
      wchar_t cls[16] = {};
      if (focus) ::GetClassNameW(focus, cls, 16);
      // No focus, or focus on a dialog (class #32770), means that the information window is not up
      // yet; the timer then tries again 50 ms later. Once it is up, the timer is removed before
      // the key is posted, so one key is sent.
      if (!focus || std::wstring(cls) == L"#32770") return;
      ::KillTimer(nullptr, id);
      ::PostMessageW(focus, WM_KEYDOWN, VK_SPACE, 0);
    });
    DoubleClick(box, 0);
  }});
  CDialogAbout dialog(nullptr);
  // No button was pressed; the double click itself ends the box with IDOK.
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dialog.SplashResult(), kSplashEndedByKey);
}

class SystemInfoTest : public DialogsTest {};

TEST_F(SystemInfoTest, FiguresSumTheBlocksOfTheTreeDocumentsAndFolders) {
  SystemFigures fresh = CountSystemFigures(*DBMan, PlaceTree, "docwork");
  EXPECT_EQ(fresh.documents, 0u) << "only the system folders";
  EXPECT_GT(fresh.folders, 0u);
  EXPECT_GT(fresh.rootFolder, 0u);
  EXPECT_GE(fresh.database, fresh.rootFolder + fresh.folders);
  EXPECT_GT(fresh.onDisk, 0u);

  Add(Work(), "first", "a description");
  Add(Work(), "second");
  PlaceTree.MakeHiWay();
  SystemFigures two = CountSystemFigures(*DBMan, PlaceTree, "docwork");
  EXPECT_GT(two.documents, 0u);
  // Both documents went into an existing folder, so the folders' sum must not move.
  EXPECT_EQ(two.folders, fresh.folders);
}

TEST_F(SystemInfoTest, BlocksPastTheFilesSizeLeaveNoFreeSpaceAndSizesKeep64Bits) {
  struct {
    // Free is the database size less the other three: 1000 - 100 - 200 - 300 = 400. In the second
    // case they sum to 1100, where an unsigned subtraction would wrap round, so 0 is expected. The
    // third, 6000000000 - 1 - 5000000000 = 999999999, fails if a size is cut to 32 bits.
    uint64_t database, root, documents, folders, free;
  } cases[] = {
      {1000, 100, 200, 300, 400},
      {1000, 100, 600, 400, 0},                                   // sums past the size
      {6000000000ull, 1, 5000000000ull, 0, 999999999ull},          // beyond 4 GiB
  };
  for (const auto& c : cases) {
    SystemFigures f;
    f.database = c.database;
    f.rootFolder = c.root;
    f.documents = c.documents;
    f.folders = c.folders;
    EXPECT_EQ(f.Free(), c.free);
    const std::string text = SystemFiguresText(f);
    EXPECT_NE(text.find(std::to_string(c.database)), std::string::npos) << text;
    // The colon before and the line end after pin the whole number; a bare 0 would also be found
    // inside 1000.
    EXPECT_NE(text.find(": " + std::to_string(c.free) + "\r\n"), std::string::npos) << text;
  }
}

TEST_F(SystemInfoTest, TheDialogShowsOneFigureALine) {
  settings->RootPath = "docwork\\";
  std::string text;
  player.Play({[&](HWND box) {
    text = ItemText(box, CDialogSystemInfo::IdText);
    MaybeSavePicture(box, "sysinfo");
    PressButton(box, IDOK);
  }});
  CDialogSystemInfo dialog(nullptr);
  EXPECT_EQ(dialog.Execute(), IDOK);
  // Counted again from the same root path, so both texts describe the same folder.
  const SystemFigures f = CountSystemFigures(*DBMan, PlaceTree, settings->RootPath.Val());
  EXPECT_EQ(text, SystemFiguresText(f));
  int lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 6);
  // The text ends with a line break, so the six breaks counted above are six whole lines.
  EXPECT_EQ(text.rfind("\r\n"), text.size() - 2);
}

}  // namespace
