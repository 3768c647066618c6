// The page set-up dialog on the client's template, driven by keys and clicks from inside
// its own loop: what it shows, the mode enabling, what OK stores, refusals and Cancel.
#include "vpagesetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dialog_driver.h"
#include "platform_capture.h"
#include "vglobal.h"

namespace {

using namespace dlgtest;
using D = TPageSetupDlg;

// Compares every byte, so a field added to the record later is covered without a change here.
bool Same(const PrintSettings& a, const PrintSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class PageSetupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("printing_test");
  }
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    // A check box stores 0 or 1, so a 7 that is still there later proves that nothing was written
    // to the mode.
    GETGLOBAL()->SetPrinterBlackWhiteMode(7);
    GETGLOBAL()->SetPrinterTextStretchMode(7);
  }
  void TearDown() override { DELETEGLOBAL(); }
  // Runs the dialog on the record with the steps; answers its result.
  int Run(PrintSettings& s, std::vector<TStep> steps) {
    // The driver has to exist before Execute, which does not return until one of the steps has
    // closed the dialog.
    TDialogDriver driver(std::move(steps));
    TPageSetupDlg dialog(nullptr, kPageSetupDialog, &s);
    const int result = dialog.Execute();
    // Without these two checks, a dialog that ended before its steps were through could still give
    // the expected result.
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(driver.AllStepsRan());
    return result;
  }
  ACapturePlatform Quiet;  // the data model's boxes
};

TEST_F(PageSetupTest, ShowsTheRecordAndEnablesOneModesControls) {
  PrintSettings s;
  s.scaleX = 0;
  s.scaleXPercent = 77;  // hidden: the scale is off
  s.scaleY = 50;
  s.scaleYPercent = 200;
  s.numPageX = 0;
  s.numPageY = 3;
  s.marginLeft = 11, s.marginTop = 12, s.marginRight = 13, s.marginBottom = 14;
  s.marginIndividual = 0, s.blackWhite = 1, s.fitA4 = 1, s.TextStretch = 0, s.printOrder = 0;
  // The controls of the two modes; at any time one group is enabled and the other disabled. The
  // adjust field is not set above, so the dialog opens in the mode that the record has by default,
  // which is scale.
  const int scaleIds[] = {D::IDC_SCALEX, D::IDC_SCALEY, 2013, 2012, 2011};
  const int fitIds[] = {D::IDC_PAGESX, D::IDC_PAGESY, 2010, 2009, 2008};
  std::string shown;
  bool scaleOn = false, fitOff = false, fitOnAfterClick = false, scaleOffAfterClick = false;
  bool checks = false, radios = false;
  const int result = Run(s, {[&](HWND d) {
    // The values are gathered while the dialog is open and compared after it has closed.
    for (int id : {D::IDC_SCALEX, D::IDC_SCALEY, D::IDC_PAGESX, D::IDC_PAGESY, D::IDC_MARGINLEFT,
                   D::IDC_MARGINTOP, D::IDC_MARGINRIGHT, D::IDC_MARGINBOTTOM})
      shown += "[" + Text(d, id) + "]";
    checks = !Checked(d, D::IDC_INDIVIDUAL) && Checked(d, D::IDC_BLACKWHITE) && Checked(d, D::IDC_FITA4) &&
             !Checked(d, D::IDC_TEXTSTRETCH);
    radios = Checked(d, D::IDC_DOWNACROSS) && !Checked(d, D::IDC_ACROSSDOWN) && Checked(d, D::IDC_USESCALE);
    scaleOn = true, fitOff = true;
    for (int id : scaleIds) scaleOn = scaleOn && Enabled(d, id);
    for (int id : fitIds) fitOff = fitOff && !Enabled(d, id);
    // The click alone must swap the enabled group, without an OK.
    Click(d, D::IDC_USEFIT);
    fitOnAfterClick = scaleOffAfterClick = true;
    for (int id : fitIds) fitOnAfterClick = fitOnAfterClick && Enabled(d, id);
    for (int id : scaleIds)
      scaleOffAfterClick = scaleOffAfterClick && !Enabled(d, id);
    PostClick(d, IDCANCEL);
    return true;
  }});
  EXPECT_EQ(result, IDCANCEL);
  // A scale factor of 0 leaves its edit blank although 77 is stored as the percentage, and a sheet
  // count of 0 is blank too. The vertical scale shows its percentage, 200, and not its factor, 50.
  EXPECT_EQ(shown, "[][200][][3][11][12][13][14]");
  EXPECT_TRUE(checks);
  EXPECT_TRUE(radios);
  EXPECT_TRUE(scaleOn && fitOff);
  EXPECT_TRUE(fitOnAfterClick && scaleOffAfterClick);
}

// What the user enters, and the record OK leaves.
TEST_F(PageSetupTest, OkConvertsAndAppliesTheConsistencyRules) {
  // The first part is what the user enters, the rest what the record must hold after OK. An adjust
  // of 1 means scale and 0 means fit. A factor is 10000 divided by the percentage, so 50 is stored
  // as 200, 80 as 125 and 25 as 400. For 20000 the whole-number result is 0, which counts as no
  // scale: the mode turns to fit with the 3 sheets entered, while the percentage stays 20000.
  struct Case {
    const char* name;
    bool fit;  // the mode chosen
    const char *scaleX, *scaleY, *pagesX, *pagesY;
    int16_t adjust, sx, sy, sxp, syp, nx, ny;
  } cases[] = {
      {"half size, proportions kept", false, "50", "", "1", "1", 1, 200, 0, 50, 0, 1, 1},
      {"fit without counts becomes scale", true, "80", "", "", "", 1, 125, 0, 80, 0, 0, 0},
      {"nothing at all gives 100 %", true, "", "", "", "", 1, 100, 0, 100, 0, 0, 0},
      {"scale without scales becomes fit 2 x 0", false, "", "", "2", "", 0, 0, 0, 0, 0, 2, 0},
      {"a percentage above 10000 is no scale", false, "20000", "", "", "3", 0, 0, 0, 20000, 0, 0, 3},
      {"both scales", false, "50", "25", "", "", 1, 200, 400, 50, 25, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintSettings s;
    const int result = Run(s, {[&](HWND d) {
      // The mode comes first, because this click sets the enabling that the loop below then
      // overrides.
      Click(d, c.fit ? D::IDC_USEFIT : D::IDC_USESCALE);
      // Typed in either mode: the edits of the other mode are disabled but still read.
      for (int id : {D::IDC_SCALEX, D::IDC_SCALEY, D::IDC_PAGESX, D::IDC_PAGESY})
        ::EnableWindow(::GetDlgItem(d, id), TRUE);
      Type(d, D::IDC_SCALEX, c.scaleX);
      Type(d, D::IDC_SCALEY, c.scaleY);
      Type(d, D::IDC_PAGESX, c.pagesX);
      Type(d, D::IDC_PAGESY, c.pagesY);
      Type(d, D::IDC_MARGINLEFT, "1x0");  // the letter is refused as it is typed
      Type(d, D::IDC_MARGINTOP, "0");
      // The largest value that a signed 16-bit field holds, and it must still be accepted.
      Type(d, D::IDC_MARGINRIGHT, "32767");
      Type(d, D::IDC_MARGINBOTTOM, "");
      // Each box is clicked once, so those that start on end as 0 and the text stretch box ends as
      // 1.
      Click(d, D::IDC_INDIVIDUAL);  // on at first
      Click(d, D::IDC_BLACKWHITE);  // on at first
      Click(d, D::IDC_TEXTSTRETCH);
      Click(d, D::IDC_DOWNACROSS);
      PostClick(d, IDOK);
      return true;
    }});
    // Without an OK the record was not filled, so comparing its fields would say nothing.
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(s.adjust, c.adjust);
    EXPECT_EQ(s.scaleX, c.sx);
    EXPECT_EQ(s.scaleY, c.sy);
    EXPECT_EQ(s.scaleXPercent, c.sxp);
    EXPECT_EQ(s.scaleYPercent, c.syp);
    EXPECT_EQ(s.numPageX, c.nx);
    EXPECT_EQ(s.numPageY, c.ny);
    EXPECT_EQ(s.marginLeft, 10);
    EXPECT_EQ(s.marginTop, 0);
    EXPECT_EQ(s.marginRight, 32767);
    EXPECT_EQ(s.marginBottom, 0);
    EXPECT_EQ(s.marginIndividual, 0);
    EXPECT_EQ(s.blackWhite, 0);
    // This box was not clicked, so the value that the record started with has to come through the
    // dialog unchanged.
    EXPECT_EQ(s.fitA4, 0);
    EXPECT_EQ(s.TextStretch, 1);
    EXPECT_EQ(s.printOrder, 0);
    // OK also hands these two modes to the global data model, replacing the 7 that SetUp put
    // there.
    EXPECT_EQ(GETGLOBAL()->PrinterBlackWhite, 0);
    EXPECT_EQ(GETGLOBAL()->PrinterTextStretch, 1);
  }
}

// A value beyond 16 bits is refused with the validator's box; neither that OK nor the
// Cancel after it changes the record or the data model's modes.
TEST_F(PageSetupTest, RefusedOkAndCancelLeaveEverything) {
  // One field of each kind gets the bad value, so each kind is seen to be refused on its own.
  for (const char* field : {"margin", "sheet count", "scale"}) {
    SCOPED_TRACE(field);
    PrintSettings s;
    // Picks the mode in which the field under test is enabled, because this test, unlike the one
    // before it, does not enable edits by hand. The copy for the comparison is taken after this.
    s.adjust = std::string(field) == "sheet count" ? 0 : 1;
    const PrintSettings before = s;
    bool boxShown = false, stillOpen = false;
    const int result = Run(s, {[&](HWND d) {
                                 // These clicks and the top margin are valid changes. If the
                                 // dialog stored fields one by one before it found the bad one,
                                 // they would show up in the record or in the modes.
                                 Click(d, D::IDC_BLACKWHITE);
                                 Click(d, D::IDC_TEXTSTRETCH);
                                 Type(d, D::IDC_MARGINTOP, "5");
                                 const int id = std::string(field) == "margin"        ? D::IDC_MARGINLEFT
                                                : std::string(field) == "sheet count" ? D::IDC_PAGESX
                                                                                      : D::IDC_SCALEX;
                                 // Above 32767, so it does not fit the 16-bit field.
                                 Type(d, id, "99999");
                                 PostClick(d, IDOK);
                                 return true;
                               },
                               [&](HWND d) {
                                 HWND box = BoxOver(d);
                                 // The box is not up yet; false keeps this step waiting.
                                 if (!box) return false;
                                 boxShown = true;
                                 ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                                 return true;
                               },
                               [&](HWND d) {
                                 // Waits until the box is gone. The dialog must still be visible
                                 // then, which shows that the refused OK did not close it, and
                                 // Cancel can follow.
                                 if (BoxOver(d)) return false;
                                 stillOpen = ::IsWindowVisible(d) != FALSE;
                                 PostClick(d, IDCANCEL);
                                 return true;
                               }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Same(s, before));
    EXPECT_EQ(GETGLOBAL()->PrinterBlackWhite, 7);
    EXPECT_EQ(GETGLOBAL()->PrinterTextStretch, 7);
  }
}

}  // namespace
