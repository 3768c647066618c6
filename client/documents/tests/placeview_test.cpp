// How places look and what their menus and enablers offer: labels, colours, the erased
// tail, the focus rectangle, icons and overlays on 32-bit memory contexts; the context
// menus of every class; the command enabling up the tree.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "explorer_fixture.h"
#include "treetexts.h"

namespace {

// A 32-bit top-down memory context whose pixels read back at once.
class Canvas32 {
 public:
  // Untouched pixels keep the fill RGB(0x12, 0x34, 0x56), which the tests later look for to prove
  // that a paint left an area alone.
  Canvas32(int w, int h) : w(w), h(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height puts row 0 at the top, so bits[y * w + x] matches the GDI coordinates. At
    // 32 bits a pixel the rows have no padding and the stride is exactly w.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    old = SelectObject(dc, bitmap);
    Fill(RGB(0x12, 0x34, 0x56));
  }
  ~Canvas32() {
    // The bitmap has to leave the context before DeleteObject, which fails on a bitmap still
    // selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Fill(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  COLORREF At(int x, int y) const {
    // A DIB pixel holds red in bits 16 to 23 and blue in the low byte, the reverse of a COLORREF:
    // stored 0x00123456 comes back as RGB(0x12, 0x34, 0x56).
    const uint32_t v = bits[y * w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // The smallest distance (largest channel difference) of a pixel of the rectangle to the
  // colour: text drawn smoothed still reaches its colour at the strokes' cores.
  int Nearest(int l, int t, int r, int b, COLORREF colour) const {
    // 256 lies above the largest possible channel difference, 255, so an empty rectangle reports
    // "nothing near". A navy pixel (0, 0, 128) measured against black gives 128.
    int best = 256;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) {
        const COLORREF p = At(x, y);
        const int d = std::max({std::abs(GetRValue(p) - GetRValue(colour)),
                                std::abs(GetGValue(p) - GetGValue(colour)),
                                std::abs(GetBValue(p) - GetBValue(colour))});
        best = std::min(best, d);
      }
    return best;
  }
  // How many pixels of the rectangle have the colour.
  int Count(int l, int t, int r, int b, COLORREF colour) const {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += At(x, y) == colour;
    return n;
  }
  int w, h;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
};

// One string for each item, in menu order: the command id, a space and the caption. A separator
// has id 0 and becomes "-", so comparing whole vectors also checks the order and the grouping.
std::vector<std::string> Items(HMENU menu) {
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
    const UINT id = GetMenuItemID(menu, i);
    items.push_back(id == 0 ? "-" : std::to_string(id) + " " + win::Narrow(text));
  }
  return items;
}

// An enabler that remembers what it was told.
class Probe : public TCommandEnabler {
 public:
  // The two setters do nothing because the tests read only the handled and enabled state, which
  // the base class keeps.
  explicit Probe(uint id) : TCommandEnabler(id) {}
  void SetText(const char*) override {}
  void SetCheck(int) override {}
};

}  // namespace

class PlaceViewTest : public ExplorerTest {
 protected:
  // The base set-up comes first, then the system folders that the tests reach as Root, InBox and
  // Trash. RowHeight is static and the label test raises it to 30, so each test starts by putting
  // it back to 18.
  void SetUp() override {
    ExplorerTest::SetUp();
    PlaceTree.BuildSystemFolders();
    CPlace::RowHeight = 18;
  }
  const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
};

// Each case paints one place on a fresh canvas at (10, 5), then samples the label's box, its text
// and the pixels beside it. The highlight needs either the mark or current and focus together;
// current alone keeps the window colour.
TEST_F(PlaceViewTest, LabelColoursBySelectionMarkAndClass) {
  CDocument* document = Add(Work(), "Plain label");
  struct Case {
    const char* what;
    CPlace* place;
    uint32_t flags;
    int paintFlags;
    COLORREF back, text;
  } cases[] = {
      {"plain", document, kPlaceRead, 0, window, RGB(0, 0, 0)},
      {"current without focus", document, kPlaceRead, kPaintCurrent, window, RGB(0, 0, 0)},
      {"current with focus", document, kPlaceRead, kPaintCurrent | kPaintFocus, highlight,
       GetSysColor(COLOR_HIGHLIGHTTEXT)},
      {"marked", document, kPlaceRead | kPlaceMarked, 0, highlight, GetSysColor(COLOR_HIGHLIGHTTEXT)},
      {"system folder", PlaceTree.Trash, PlaceTree.Trash->Flags, 0, window, RGB(0, 0, 128)},
      {"undeletable folder", Work(), Work()->Flags | kPlaceUndeletable, 0, window, RGB(0, 0, 128)},
  };
  // A large bold face, whose smoothed strokes keep cores of the text's own colour.
  delete Options->TreeFont;
  // The old font is freed just before, since this overwrites the pointer to it. The face is 24
  // pixels high, hence the taller row of 30 below.
  Options->TreeFont = new TFont("Arial", -24, 0, 0, 0, FW_BOLD);
  CPlace::RowHeight = 30;
  for (const Case& c : cases) {
    Canvas32 canvas(600, 50);
    TDC dc(canvas.dc);
    // The whole flag word is replaced, so the document's cases don't inherit kPlaceShown from the
    // paint before, and the check after Paint proves that this call set it.
    c.place->Flags = c.flags;
    EXPECT_EQ(c.place->Paint(dc, 10, 5, c.paintFlags, 0, 0), 30) << c.what;
    EXPECT_TRUE(c.place->Flags & kPlaceShown) << c.what;
    EXPECT_EQ(c.place->Left, 10) << c.what;
    EXPECT_EQ(c.place->Bottom, 5 + 30) << c.what;
    // The text starts 26 pixels right of Left even when no icon is drawn: with Left at 10, l is 36
    // and the box begins at 35. The samples at y 20 lie in the middle of the row, which spans 5 to
    // 35.
    const int l = c.place->Left + 26, r = c.place->Right;
    EXPECT_EQ(canvas.At(l - 1, 5 + 15), c.back) << c.what << ": the box starts a pixel left of the text";
    EXPECT_EQ(canvas.At(r - 1, 5 + 15), c.back) << c.what;
    EXPECT_LT(canvas.Nearest(l, 5, r, 35, c.text), 40) << c.what << ": the text's colour";
    // A colour equal to this case's text or background is skipped, as the highlight text may well
    // match the window. The limit of 40 leaves room for smoothing: black blended into white passes
    // through greys, and the one nearest to navy, (64, 64, 64), is still 64 away.
    for (COLORREF other : {RGB(0, 0, 0), RGB(0, 0, 128), GetSysColor(COLOR_HIGHLIGHTTEXT)})
      if (other != c.text && other != c.back)
        EXPECT_GT(canvas.Nearest(l, 5, r, 35, other), 40) << c.what << ": no other text colour";
    EXPECT_EQ(canvas.At(r + 2, 5 + 15), RGB(0x12, 0x34, 0x56)) << c.what << ": nothing right of the box";
  }
}

TEST_F(PlaceViewTest, ShorterLabelErasesItsTailAndSelectionDrawsTheFocusFrame) {
  CDocument* document = Add(Work(), "A rather long document name");
  document->Flags |= kPlaceRead;
  Canvas32 canvas(500, 40);
  TDC dc(canvas.dc);
  document->Paint(dc, 0, 0, 0, 0, 0);
  const int longRight = document->Right;
  document->Name = "Short";
  // Wiping the first label means that window-coloured pixels found afterwards can only come from
  // the second paint, which knows the old extent from the place itself.
  canvas.Fill(RGB(0x12, 0x34, 0x56));
  document->Paint(dc, 0, 0, 0, 0, 0);
  ASSERT_LT(document->Right, longRight);
  // Count excludes its right and bottom edges, so longRight + 1 takes in the old edge's column and
  // 19 is the 18-pixel row plus one. With edges at 80 and 200 that would be 121 * 19 = 2299
  // pixels.
  EXPECT_EQ(canvas.Count(document->Right, 0, longRight + 1, 19, window),
            (longRight + 1 - document->Right) * 19)
      << "from the new right edge to the old one, the whole row and one more";
  EXPECT_EQ(document->PaintedRight, document->Right);

  document->Flags |= kPlaceSelected;
  // On a window-coloured canvas, with no focus flag passed, a pixel of another colour in the
  // sampled column belongs to the frame. Its dots leave gaps, so more than 3 of the 18 rows are
  // enough.
  canvas.Fill(window);
  document->Paint(dc, 0, 0, 0, 0, 0);
  const int left = document->Left + 26 - 1;
  int framed = 0;
  for (int y = 0; y < 18; ++y) framed += canvas.At(left, y) != window;
  EXPECT_GT(framed, 3) << "the dotted focus frame on the box's left edge";
  document->Flags &= ~kPlaceSelected;
  canvas.Fill(window);
  document->Paint(dc, 0, 0, 0, 0, 0);
  framed = 0;
  for (int y = 0; y < 18; ++y) framed += canvas.At(left, y) != window;
  EXPECT_EQ(framed, 0) << "no frame without the selection";
}

TEST_F(PlaceViewTest, IconsAndOverlaysAndTheHiddenDocuments) {
  CDocument* document = Add(Work(), "doc");
  // Paints the document with exactly these flags on a new canvas and returns the 18 by 18 icon
  // square, 324 pixels, so that two states can be compared pixel by pixel.
  auto iconPixels = [&](uint32_t flags) {
    document->Flags = flags;
    Canvas32 canvas(200, 30);
    TDC dc(canvas.dc);
    document->Paint(dc, 0, 0, kPaintIcon | kPaintEraseIcon, 0, 0);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) pixels.push_back(canvas.At(x, y));
    EXPECT_LT(std::count(pixels.begin(), pixels.end(), window), 18 * 18) << "an icon is drawn";
    return pixels;
  };
  const std::vector<COLORREF> read = iconPixels(kPlaceRead);
  EXPECT_NE(iconPixels(0), read) << "unread: overlay 3615";
  EXPECT_NE(iconPixels(kPlaceRead | kPlaceModified), read) << "modified: overlay 3656";
  EXPECT_NE(iconPixels(kPlaceRead | kPlaceUnderControl), read) << "under control: overlay 3661";
  // The mark changes the label's box, which begins at x 25, outside the sampled columns 0 to 17.
  EXPECT_EQ(iconPixels(kPlaceRead | kPlaceMarked), read) << "the mark is no overlay";

  Canvas32 canvas(200, 30);
  TDC dc(canvas.dc);
  // kPlaceShown is cleared first, otherwise a hidden paint that wrongly set it would go unnoticed.
  const uint32_t before = document->Flags & ~kPlaceShown;
  document->Flags = before;
  Options->ShowTreeDocuments = 0;
  EXPECT_EQ(document->Paint(dc, 0, 0, kPaintIcon, 0, 0), 0) << "hidden documents take no row";
  EXPECT_EQ(document->Flags, before) << "and set no flag";
  Options->ShowTreeDocuments = 1;
  // The last two arguments limit drawing to y 0 to 50. A row at 100 still returns its height and
  // stores its Top; the pixel count below covers this call and the hidden one.
  EXPECT_EQ(document->Paint(dc, 0, 100, kPaintIcon, 0, 50), 18) << "outside the band: measured only";
  EXPECT_EQ(document->Top, 100);
  EXPECT_EQ(canvas.Count(0, 0, 200, 30, RGB(0x12, 0x34, 0x56)), 200 * 30);
}

TEST_F(PlaceViewTest, UnreadCountInBoldAndLongNamesMeasureWhole) {
  Add(Work(), "one");
  Add(Work(), "two");
  Add(Work(), "three");
  Canvas32 canvas(2000, 30);
  TDC dc(canvas.dc);
  const std::string plain = Work()->Name.Val();
  Work()->Paint(dc, 0, 0, 0, 0, 0);
  const int withCount = Work()->Right;
  // The name stays the same between the two paints, so the difference in width comes from the
  // unread count alone.
  for (int i = 0; i < Work()->Documents.Count(); ++i) Work()->Document(i)->Flags |= kPlaceRead;
  Work()->Paint(dc, 0, 0, 0, 0, 0);
  EXPECT_GT(withCount, Work()->Right) << "\"  [3]\" in the bold font is wider";

  CDocument* received = Add(Work(), "x");
  // The canvas is only 2000 pixels wide, so a Right beyond 3000 shows that the measurement isn't
  // cut at the edge of the drawing surface.
  received->Name = AString(std::string(3000, '\xC0').c_str());
  received->Paint(dc, 0, 0, 0, 0, 0);
  EXPECT_GT(received->Right, 3000) << "a received name of any length measures whole, past 16 bits";
}

TEST_F(PlaceViewTest, ContextMenusByClass) {
  CDocument* document = Add(Work(), "doc");
  document->Flags |= kPlaceMarked;
  const std::string folderMenu[] = {"3205 " + std::string(kItemNewFolder), "3202 " + std::string(kItemNewDocument),
                                    "3219 " + std::string(kItemClearFolder), "-"};
  // Items copies the captions into strings before the local menu is destroyed.
  auto menuOf = [](CPlace* place) {
    TPopupMenu menu;
    place->FillPopupMenu(menu);
    return Items(menu);
  };
  std::vector<std::string> tail = {"3216 " + std::string(kItemMark), "3215 " + std::string(kItemDelete),
                                   "3214 " + std::string(kItemRename)};
  std::vector<std::string> work(std::begin(folderMenu), std::end(folderMenu));
  work.insert(work.end(), tail.begin(), tail.end());
  EXPECT_EQ(menuOf(Work()), work);
  EXPECT_EQ(menuOf(PlaceTree.Trash),
            (std::vector<std::string>{"3211 " + std::string(kItemEmptyTrash), "-", folderMenu[0], folderMenu[1],
                                      "-", tail[0], tail[1], tail[2]}));
  EXPECT_EQ(menuOf(document),
            (std::vector<std::string>{"3209 " + std::string(kItemSend), folderMenu[1], "-",
                                      "3216 " + std::string(kItemUnmark), tail[1], tail[2]}));
}

TEST_F(PlaceViewTest, EnablersFollowTheFiltersAndTheClasses) {
  // A folder below the inbox shows that the ban on new documents reaches its subfolders, while new
  // folders and deletion stay available there.
  auto* inner = new CFolder("inner", PlaceTree.InBox);
  PlaceTree.InBox->SubFolders.Add(inner);
  CFolder* locked = Work();
  locked->Flags |= kPlaceUndeletable;
  struct Case {
    CPlace* place;
    int command;
    bool enabled;
  } cases[] = {
      {PlaceTree.Root, kCmNewDocument, true}, {PlaceTree.Root, kCmDelete, false},
      {PlaceTree.Root, kCmMark, false},       {locked, kCmDelete, false},
      {PlaceTree.InBox, kCmNewDocument, false}, {PlaceTree.InBox, kCmNewFolder, true},
      {inner, kCmNewDocument, false},        {inner, kCmNewFolder, true},
      {inner, kCmDelete, true},              {PlaceTree.Trash, kCmNewFolder, false},
      {PlaceTree.Trash, kCmEmptyTrash, false},
  };
  for (const Case& c : cases) {
    // A new probe for each case keeps one answer from leaking into the next. Handled is checked
    // for refusals too: the place must answer the command, not just leave it disabled.
    Probe probe(uint(c.command));
    c.place->EnableCommand(probe);
    EXPECT_TRUE(probe.GetHandled()) << c.place->Name.Val() << " " << c.command;
    EXPECT_EQ(probe.GetEnabled(), c.enabled) << c.place->Name.Val() << " " << c.command;
  }
  // The same command was refused in the table above while the trash was empty; one document is
  // enough to enable it.
  Add(PlaceTree.Trash, "thrown away");
  Probe empty(kCmEmptyTrash);
  PlaceTree.Trash->EnableCommand(empty);
  EXPECT_TRUE(empty.GetEnabled()) << "the trash can be emptied once it holds something";
}
