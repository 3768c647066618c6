// The button field: its colour steps, the owner-drawn item read as pixels up, down and
// hot, pushes by mouse, Enter and Space with scripts that swallow keys, and what it
// offers the Basic editor.
#include "field_fixture.h"
#include "vfields.h"

namespace {

// The columns of the item rectangle that hold a pixel of the colour, first and count.
struct Columns {
  // -1 while no column holds the colour; Draw sets -2 when the corner pixel is not the background.
  int first = -1;
  int count = 0;
};

}  // namespace

// Holds a form with the button under test and an edit field. Pushes are counted through the logged
// runs of the empty 0x17 handler.
class ButtonFieldTest : public FieldTest {
 protected:
  // A function that returns a value cannot use ASSERT_NE, so a failed lookup is only recorded here
  // and callers must test the result before using it.
  VButtonElem* Make(int kind, uint32_t style = 0x5401000B, int action = 100) {
    VFormInfo* form = Form(1);
    form->Flags |= kFormPU;  // every field open to the user
    auto* info = new VButtonInfo(VPoint(10, 10), VPoint(110, 40));
    info->Name = "button";
    info->Attr.Style = style;
    info->Action = int16_t(action);
    info->BkColor = TColor(20, 200, 250);
    info->TextColor = TColor(230, 10, 0);
    std::strcpy(info->LogFont.lfFaceName, "Arial");
    info->LogFont.lfHeight = -20;
    info->LogFont.lfWeight = 700;
    // Without smoothing, the caption's pixels have exactly the text colour, which Draw compares
    // for equality.
    info->LogFont.lfQuality = NONANTIALIASED_QUALITY;
    Handler(info, 0x17);
    form->AddElem(info);
    form->AddElem(Edit("other", 10, 150, 60, 20));
    View = MakeView(kind, form);
    auto* field = dynamic_cast<VButtonElem*>(View->Canvas->FindElem("button"));
    EXPECT_NE(field, nullptr);
    return field;
  }
  // Draws the item into a memory context as the parent's request would.
  static Columns Draw(VButtonElem* field, bool down, TColor colour) {
    // The size of the button made above: 110 - 10 by 40 - 10.
    const int w = 100, h = 30;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen's context: a fresh memory context holds a monochrome bitmap, and one
    // compatible with that would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = down ? ODS_SELECTED : 0;
    item.hwndItem = field->GetHandle();
    item.hDC = dc;
    item.rcItem = RECT{0, 0, w, h};
    field->DrawItem(item);
    Columns found;
    for (int x = 0; x < w; ++x) {
      bool hit = false;
      for (int y = 0; y < h && !hit; ++y) hit = ::GetPixel(dc, x, y) == colour.GetValue();
      if (hit && found.first < 0) found.first = x;
      found.count += hit;
    }
    // Overrides a column already found, so a check that first is not negative covers the fill and
    // the caption together.
    if (::GetPixel(dc, 0, 0) != TColor(20, 200, 250).GetValue()) found.first = -2;  // no fill
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return found;
  }
  TestView* View = nullptr;
};

TEST(ButtonColours, StepsOfTwelveAndEighteenPercent) {
  // Twelve percent of 255 is 30 and eighteen percent is 45, fractions dropped. Channels stop at 0
  // and 255, so 20 - 30 gives 0 and 230 + 45 gives 255.
  EXPECT_EQ(VButtonElem::Darken(TColor(20, 200, 250), 12), TColor(0, 170, 220));
  EXPECT_EQ(VButtonElem::Lighten(TColor(230, 10, 0), 18), TColor(255, 55, 45));
  EXPECT_EQ(VButtonElem::Darken(TColor(30, 31, 0), 12), TColor(0, 1, 0)) << "not above the step: 0";
  EXPECT_EQ(VButtonElem::Lighten(TColor(210, 209, 255), 18), TColor(255, 254, 255));
}

TEST_F(ButtonFieldTest, TheOwnerDrawnItemUpDownAndHot) {
  VButtonElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  // Hot follows the pointer and the focus, so it is set by hand to make the drawing independent of
  // both.
  field->Hot = 0;
  const Columns shadow = Draw(field, false, VButtonElem::Darken(TColor(20, 200, 250), 12));
  const Columns up = Draw(field, false, TColor(230, 10, 0));
  const Columns down = Draw(field, true, TColor(230, 10, 0));
  ASSERT_GE(up.first, 0) << "filled with the background and the caption in the text colour";
  ASSERT_GT(shadow.count, 0);
  EXPECT_EQ(down.first - up.first, 2) << "the caption sits two pixels further right when down";
  EXPECT_EQ(shadow.first - up.first, 3) << "the shadow at left + 4, the caption at left + 1";
  field->Hot = 1;
  EXPECT_EQ(Draw(field, false, TColor(230, 10, 0)).count, 0) << "hot: no pixel of the plain colour";
  // This is (230, 10, 0) lightened by 18 percent, as in the colour test above.
  EXPECT_GT(Draw(field, false, TColor(255, 55, 45)).count, 0);
}

TEST_F(ButtonFieldTest, APressReleasedOutsidePushesNothingAndTheNextInsideOnce) {
  VButtonElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  MouseTo(At(field, 20, 10));
  EXPECT_EQ(field->Hot, 1) << "the pointer over it";
  MouseButton(true);
  EXPECT_EQ(field->Pressed, 1);
  // y = 200 lies far below the field, which is 30 high, so the release misses it. Pressed stays 1,
  // and the next full click must still push just once.
  MouseTo(At(field, 20, 200));
  MouseButton(false);
  EXPECT_EQ(Count(0x17), 0);
  EXPECT_EQ(field->Pressed, 1);
  EXPECT_EQ(field->Hot, 0);
  ClickAt(At(field, 20, 10));
  EXPECT_EQ(Count(0x17), 1);
  EXPECT_EQ(field->Pressed, 0);
}

TEST_F(ButtonFieldTest, EnterPushesOnKeyDownSpaceOnKeyUpUnlessAScriptSwallowsIt) {
  VButtonElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  field->SetFocus();
  PumpPending();
  EXPECT_EQ(field->Hot, 1) << "the focus lights the caption";
  Key(VK_RETURN, false);
  EXPECT_EQ(Count(0x17), 1);
  Key(VK_RETURN, true);
  // Two downs without an up act like the keyboard's repeat while the bar is held.
  Key(VK_SPACE, false);
  Key(VK_SPACE, false);
  EXPECT_EQ(Count(0x17), 1) << "not while the space bar is held";
  Key(VK_SPACE, true);
  EXPECT_EQ(Count(0x17), 2);

  // The function's value is the answer: 0 swallows the key, 1 lets it through. Enter has to be
  // stopped on key down and Space on key up, where each one pushes.
  Handler(field->Info, 0x34, "KeyDown = 1\r\nIf Key = 13 Then KeyDown = 0");
  Handler(field->Info, 0x35, "KeyUp = 1\r\nIf Key = 32 Then KeyUp = 0");
  Press(VK_RETURN);
  Press(VK_SPACE);
  EXPECT_EQ(Count(0x17), 2) << "the scripts swallowed both";
}

TEST_F(ButtonFieldTest, PropertiesAndWhatTheEditorLearns) {
  VButtonElem* field = Make(kViewDesigner, 0x54010000);
  ASSERT_NE(field, nullptr);
  int16_t seven = 7;
  EXPECT_EQ(field->SetProp("101", &seven), 1);
  EXPECT_EQ(field->Button()->Action, 7);
  EXPECT_NE(field->GetHandle(), nullptr);
  EXPECT_FALSE(field->IsWindowEnabled()) << "made again, disabled in the designer";
  EXPECT_EQ(field->SetProp("1", const_cast<char*>("Push")), 1);
  EXPECT_EQ(field->GetWindowText(), "Push");
  std::unique_ptr<VFormInfo> props(field->CreatePropInfo());
  VESRef ref;
  field->FillVESRef(&ref);
  ASSERT_EQ(ref.Events.Count(), 1);
  EXPECT_EQ(ref.Events[0], 0x17);
  EXPECT_EQ(ref.Methods[short(ref.Methods.Count() - 2)], "PushDown()");
}

TEST_F(ButtonFieldTest, ScriptsRenameAndPushIt) {
  VButtonElem* field = Make(kViewDocument, 0x54010000);
  ASSERT_NE(field, nullptr);
  // PushDown() shows up in the log as a 0x17 run of its own, started from inside the 0x35 handler.
  Handler(field->Info, 0x35, "SetText(\"Renamed\")\r\nPushDown()");
  VRTType key(65.0), repeat(1.0), flags(0.0);
  field->PlayEvent(0x35, &key, &repeat, &flags);
  EXPECT_EQ(field->GetWindowText(), "Renamed");
  EXPECT_EQ(field->Button()->Caption, "Renamed");
  EXPECT_EQ(Count(0x17), 1) << "pushed by the script";
}
