// The canvas's paint steps on 32-bit memory contexts, against the pixels they must set.
#include <functional>

#include "canvas_fixture.h"
#include "dm_test_canvas.h"
#include "vframe.h"
#include "vtext.h"

namespace {

const TColor kLight(129, 0, 0);

// Every pixel of the canvas is `inside(x, y) ? colour : kBack`; the first miss is named.
::testing::AssertionResult PixelsAre(Canvas& c, int w, int h, COLORREF colour,
                                     const std::function<bool(int, int)>& inside) {
  // Stops at the first wrong pixel, row by row. The comparison is exact, so a colour that is off
  // by one step fails too. A test that expects nothing to be drawn passes an `inside` that is
  // false everywhere.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF want = inside(x, y) ? colour : kBack;
      if (::GetPixel(c.dc(), x, y) != want)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                             << ::GetPixel(c.dc(), x, y) << " not " << want;
    }
  return ::testing::AssertionSuccess();
}

// Left and top belong to the box, right and bottom do not, as with a Windows rectangle; InBox of 8
// to 14 is thus 6 pixels wide.
bool InBox(int x, int y, int l, int t, int r, int b) { return l <= x && x < r && t <= y && y < b; }

}  // namespace

class PaintTest : public CanvasTest {
 protected:
  TestView* View(int kind, VFormInfo* form) {
    // The page gets the colour of an unpainted canvas, so painting the background leaves no
    // difference and what remains are the steps under test.
    form->Page(0)->Color = kBack;
    return MakeView(kind, form);
  }
};

TEST_F(PaintTest, GridDotsOnlyInTheDesignerAndNeverOnTheEdges) {
  Settings->SnapToGrid = 1;
  Settings->GridX = 10;
  Settings->GridY = 10;
  for (int kind : {kViewDesigner, kViewDocument}) {
    VFormInfo* form = Form(1);
    form->Page(0)->Size = VPoint(60, 40);
    TestView* view = View(kind, form);
    Canvas c(60, 40);
    TRect all(0, 0, 60, 40);
    view->Canvas->PaintGrid(c.dc(), all);
    // On a page of 60 by 40 the dots are at x 10 to 50 and y 10 to 30, 15 in all. Zero and the far
    // edges 60 and 40 are left out. The document view must leave the canvas untouched.
    EXPECT_TRUE(PixelsAre(c, 60, 40, RGB(0, 0, 0), [kind](int x, int y) {
      return kind == kViewDesigner && x % 10 == 0 && y % 10 == 0 && x > 0 && y > 0 && x < 60 && y < 40;
    })) << kind;
    // Only the dots of the area.
    Canvas part(60, 40);
    // The area ends between two grid steps, so just the dots at 10 and 20 in each direction are
    // drawn. They keep to the page's grid and do not start from the area.
    TRect area(0, 0, 25, 25);
    view->Canvas->PaintGrid(part.dc(), area);
    EXPECT_TRUE(PixelsAre(part, 60, 40, RGB(0, 0, 0), [kind](int x, int y) {
      return kind == kViewDesigner && (x == 10 || x == 20) && (y == 10 || y == 20);
    })) << kind;
    delete view;
  }
  // GridY is still 10: one zero step is enough to draw nothing. Without that check the loop over x
  // would never advance.
  Settings->GridX = 0;  // a step of 0 from the settings file draws nothing
  TestView* view = View(kViewDesigner, Form(1));
  Canvas c(60, 40);
  TRect all(0, 0, 60, 40);
  view->Canvas->PaintGrid(c.dc(), all);
  EXPECT_TRUE(PixelsAre(c, 60, 40, 0, [](int, int) { return false; }));
}

TEST_F(PaintTest, LightMarksTheCornersOfFieldsTheUserCanFill) {
  VFormInfo* form = Form(2);
  form->AddElem(Edit("open", 10, 10, 20, 10));
  // Listed as open below, yet it must not be marked, because its style keeps the user from typing
  // into it.
  form->AddElem(Edit("readonly", 40, 10, 20, 10, 0x0800));
  form->AddElem(Edit("notlisted", 10, 40, 20, 10));
  VEditElemInfo* hidden = Edit("hidden", 40, 40, 20, 10);
  // Also listed as open, but shown to somebody else alone, so a mark would betray a field that the
  // user cannot see.
  hidden->VisibleAccess = PKAddress("SOMEBODY ELSE");
  form->AddElem(hidden);
  form->Page(1)->Elements.Add(Edit("elsewhere", 10, 10, 20, 10));
  for (const char* name : {"open", "readonly", "hidden"}) {
    auto* ref = new VElemReference(name);
    ref->Page = 0;
    form->OpenElems.Add(ref);
  }
  auto* other = new VElemReference("elsewhere");
  other->Page = 1;
  form->OpenElems.Add(other);
  TestView* view = View(kViewDocument, form);
  // (L, T, R, B) = (9, 9, 30, 20): four 6 x 6 squares reaching 1 to 2 pixels outside.
  const auto marks = [](int x, int y) {
    return InBox(x, y, 8, 8, 14, 14) || InBox(x, y, 26, 8, 32, 14) || InBox(x, y, 8, 16, 14, 22) ||
           InBox(x, y, 26, 16, 32, 22);
  };
  Canvas c(80, 60);
  TRect all(0, 0, 80, 60);
  view->Canvas->PaintFieldLight(c.dc(), all);
  EXPECT_TRUE(PixelsAre(c, 80, 60, kLight, marks));

  // Every field open to everybody: the unlisted one is marked too.
  form->Flags |= kFormPU;
  Canvas pu(80, 60);
  view->Canvas->PaintFieldLight(pu.dc(), all);
  EXPECT_TRUE(PixelsAre(pu, 80, 60, kLight, [&](int x, int y) { return marks(x, y) || marks(x, y - 30); }));

  // An area that misses the field, and highlighting off, mark nothing.
  Canvas none(80, 60);
  // This rectangle ends at y 5, above the first marks at y 8, and starts at x 50, to the right of
  // them.
  TRect away(50, 0, 80, 5);
  view->Canvas->PaintFieldLight(none.dc(), away);
  Settings->FieldLight = 0;
  view->Canvas->PaintFieldLight(none.dc(), all);
  EXPECT_TRUE(PixelsAre(none, 80, 60, 0, [](int, int) { return false; }));
}

TEST_F(PaintTest, FramesAndWindowlessTextsOfFields) {
  // The fields' windows are not part of this memory context, so whatever appears in it was drawn
  // by the canvas itself.
  Settings->SmartEditor = 1;
  VFormInfo* form = Form(1);
  VEditElemInfo* secret = Edit("secret", 10, 10, 30, 12, 0x0020 | WS_VISIBLE);
  secret->Text = "ab";
  VEditElemInfo* multi = Edit("multi", 10, 40, 30, 12, 0x0004 | WS_VISIBLE);
  multi->Text = "multi";
  for (VEditElemInfo* e : {secret, multi}) {
    e->Frame.Style = kFrameRect;
    e->Frame.LineWidth = 1;
    e->Frame.Color = kPen;
    e->BkColor = kFillColour;
    e->TextColor = RGB(0, 0, 0);
    e->Flags |= kElemVisible;
    form->AddElem(e);
  }
  TestView* view = View(kViewDocument, form);
  Canvas c(60, 60);
  TRect all(0, 0, 60, 60);
  view->Canvas->PaintFieldFrames(c.dc(), all);
  // The frame: one pixel outside the field's rectangle (9, 9)-(40, 22).
  const std::string frameRow = c.Row(9);
  // The frame runs from x 9 to 40, which is 30 + 2 = 32 pixels, and from y 9 to 22, which is 12 +
  // 2 = 14. In the row strings R stands for the pen colour and a dot for the background.
  EXPECT_EQ(frameRow.substr(9, 32), std::string(32, 'R'));
  EXPECT_EQ(c.Column(9).substr(9, 14), std::string(14, 'R'));
  // The password field is filled and shows asterisks, clipped to (10, 10)-(40, 22).
  int black = 0;
  // Black is the text colour and appears nowhere else in the field. The test asks for more than 10
  // such pixels instead of an exact picture, because the shape of the asterisks depends on the
  // font.
  for (int y = 10; y < 22; ++y)
    for (int x = 10; x < 40; ++x) black += ::GetPixel(c.dc(), x, y) == RGB(0, 0, 0);
  EXPECT_GT(black, 10);
  // Row 15 crosses the text; to the right of the frame, from x 41 to 59, it must be clean
  // background, so the text was clipped.
  EXPECT_EQ(c.Row(15).substr(41, 19), std::string(19, '.'));
  // The multi-line field gets its frame but no text and no fill from the canvas.
  EXPECT_EQ(c.Row(39).substr(9, 32), std::string(32, 'R'));
  EXPECT_EQ(c.Row(45).substr(10, 30), std::string(30, '.'));
}

TEST_F(PaintTest, DecorationUnderTheTextEditorIsNotDrawn) {
  VFormInfo* form = Form(1);
  auto* frame = new VFrameDecoration(5, 5, 10, 10, kFrameRect, 1, kPen);
  VRect place(30, 5, 60, 20);
  auto* text = new VTextDecoration(place, nullptr);
  form->AddDecor(frame);
  form->AddDecor(text);
  TestView* view = View(kViewDesigner, form);
  // Any window will do as the editor, since the test needs just a pointer that is not null. It is
  // EditedDecor that names the decoration to be skipped; the frame beside it is still drawn.
  view->Canvas->TextEditor = Frame;
  view->Canvas->EditedDecor = text;
  Canvas c(70, 30);
  TRect all(0, 0, 70, 30);
  view->Canvas->PaintDecoration(c.dc(), all);
  EXPECT_EQ(c.Row(5).substr(5, 10), std::string(10, 'R'));
  // The text would lie at x 30 to 60. All rows are checked from column 25 to the end, 45 pixels,
  // so a frame or background of the decoration would be found as well.
  for (int y = 0; y < 30; ++y) EXPECT_EQ(c.Row(y).substr(25), std::string(45, '.')) << y;
  // The window belongs to the fixture and was merely lent, so the canvas lets go of it before the
  // view is closed.
  view->Canvas->TextEditor = nullptr;
}

TEST_F(PaintTest, ZoomScalesThroughTheExtentsWhichAreRestored) {
  VFormInfo* form = Form(1);
  form->Page(0)->Size = VPoint(40, 40);
  form->AddDecor(new VFrameDecoration(10, 10, 10, 10, kFrameRect, 1, kPen));
  TestView* view = View(kViewDesigner, form);
  view->Canvas->Zoom = 2.0f;
  Canvas c(80, 80);
  // The area is given in page units, before the zoom: 40 by 40 here fills the 80 by 80 pixels.
  TRect all(0, 0, 40, 40);
  view->Canvas->Paint(c.dc(), true, all);
  // The frame covers 10 to 19 on the page and so 20 to 39 in pixels. 20,20 and 38,20 lie on its
  // top edge, and 10,10, where it would be without the zoom, is background.
  EXPECT_EQ(::GetPixel(c.dc(), 20, 20), kPen);
  EXPECT_EQ(::GetPixel(c.dc(), 38, 20), kPen);
  EXPECT_EQ(::GetPixel(c.dc(), 10, 10), kBack);
  // The caller goes on using the context after Paint, so a mapping mode or an extent left behind
  // would scale whatever is drawn next.
  EXPECT_EQ(::GetMapMode(c.dc()), MM_TEXT);
  SIZE window{}, viewport{};
  ::GetWindowExtEx(c.dc(), &window);
  ::GetViewportExtEx(c.dc(), &viewport);
  EXPECT_EQ(window.cx, 1);
  EXPECT_EQ(viewport.cx, 1);
}

TEST_F(PaintTest, CopiesShowTheirStampAndAMissingLibraryDrawsNone) {
  struct Case {
    uint16_t state;
    int kind;
    COLORREF centre;
  };
  // The copy state alone gives the red stamp; with the history state added the blue one takes its
  // place. In the designer, or without the copy state, the same pixel stays background.
  const Case cases[] = {
      {kStateCopy, kViewDocument, RGB(200, 0, 0)},
      {kStateCopy | kStateHistory, kViewDocument, RGB(0, 0, 160)},
      {kStateCopy, kViewDesigner, kBack},
      {0, kViewDocument, kBack},
  };
  for (const Case& c : cases) {
    VFormInfo* form = Form(1);
    form->State = c.state;
    TestView* view = View(c.kind, form);
    Canvas pixels(150, 150);
    TRect all(0, 0, 150, 150);
    view->Canvas->Paint(pixels.dc(), true, all);
    // A single pixel within the stamp is enough to tell the two apart by colour. The pixel at 3,3
    // lies outside it and shows that the stamp does not cover the page.
    EXPECT_EQ(::GetPixel(pixels.dc(), 57, 57), c.centre) << c.state << " " << c.kind;
    EXPECT_EQ(::GetPixel(pixels.dc(), 3, 3), kBack);
    delete view;
  }
  TModule* library = Settings->ResModule;
  // Without the library there is nothing to load the stamp from, and painting has to go on without
  // it. The checks that follow do not leave the function when they fail, so the pointer is put
  // back in either case.
  Settings->ResModule = nullptr;
  VFormInfo* form = Form(1);
  form->State = kStateCopy;
  TestView* view = View(kViewDocument, form);
  Canvas pixels(150, 150);
  TRect all(0, 0, 150, 150);
  view->Canvas->Paint(pixels.dc(), true, all);
  EXPECT_EQ(::GetPixel(pixels.dc(), 57, 57), kBack);
  Settings->ResModule = library;
}

TEST_F(PaintTest, HugeAndNegativeFieldsPaintWithinTheirBounds) {
  Settings->SmartEditor = 1;
  VFormInfo* form = Form(1);
  // The right edge is 32000 + 32767 = 64767, beyond a signed 16-bit number, and would wrap to -769
  // there. The edges have to be added in a wider type for the field to stay off the canvas.
  VEditElemInfo* wide = Edit("wide", 32000, 32000, 0, 0, WS_VISIBLE);
  wide->Attr.W = 32767;
  wide->Attr.H = 32767;
  wide->Text = "x";
  VEditElemInfo* negative = Edit("negative", -32768, -32768, 0, 0, WS_VISIBLE);
  // The other extreme: -32768 - 32768 = -65536 would wrap to 0 in 16 bits and bring the edge back
  // to the canvas. Negative sizes have to be survived as well.
  negative->Attr.W = -32768;
  negative->Attr.H = -5;
  for (VEditElemInfo* e : {wide, negative}) {
    // Visible, framed and, through the form's flag below, open to everybody: the fields qualify
    // for the frame, text and highlighting steps, so the numbers go through each of them.
    e->Flags |= kElemVisible;
    e->Frame.Style = kFrameRect;
    form->AddElem(e);
  }
  form->Flags |= kFormPU;
  TestView* view = View(kViewDocument, form);
  Canvas c(40, 40);
  TRect all(0, 0, 40, 40);
  view->Canvas->Paint(c.dc(), true, all);
  EXPECT_TRUE(PixelsAre(c, 40, 40, 0, [](int, int) { return false; }));
}
