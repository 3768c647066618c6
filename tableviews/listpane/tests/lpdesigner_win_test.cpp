// The view designer and the column properties dialog, driven control by control with
// real input; their font and colour dialogs are answered by the test.
#include <cstring>

#include "lp_test_window.h"

namespace {

// Captions are written as 1251 byte escapes, since FindDialog takes them in that code page and the
// bytes then do not depend on the encoding of this source.
constexpr char kDesigner[] = "\xC4\xE8\xE7\xE0\xE9\xED\xE5\xF0 \xE2\xE8\xE4\xEE\xE2";  // "Дизайнер видов"
constexpr char kColumnDialog[] =
    "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0 \xEA\xEE\xEB\xEE\xED\xEA\xE8 \xF2\xE0\xE1\xEB\xE8\xF6\xFB";  // "Свойства колонки таблицы"
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";  // "Внимание"
constexpr char kSum[] = "\xD1\xF3\xEC\xEC\xE0";              // "Сумма"
constexpr char kDate[] = "\xC4\xE0\xF2\xE0";                 // "Дата"
constexpr char kSignature[] = "\xCF\xEE\xE4\xEF\xE8\xF1\xFC";  // "Подпись"
constexpr char kNewTitle[] = "\xCD\xEE\xE2\xFB\xE9 \xE7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA";  // "Новый заголовок"

// The captions the designer offers first, in its order (1251).
const std::vector<std::string> kCaptions{
    kCaptionDocName, kCaptionDocCreator, kCaptionDocDescription, kFieldFormName,
    kFieldFormCreator, kFieldFormDescription, kCaptionFrom, kCaptionNextTo,
    kCaptionStatus, kCaptionCreated, kCaptionReceived, kCaptionModified, kCaptionDeadline,
    kCaptionArrived};

constexpr COLORREF kFirstBasicColor = RGB(0xFF, 0x80, 0x80);  // the colour dialog's top left

// Control ids of several dialogs share this enum, so values repeat: 105 is kUp in the designer and
// kTitleEdit in the column dialog, 112 is kRowNumbers and kTextColor. Use an id only with its own
// dialog. kRowNumbers to kPictures must stay consecutive, because a test reads the four boxes as
// kRowNumbers + i.
enum : int {
  kFieldList = 101, kColumnList = 102, kAdd = 104, kUp = 105, kDown = 106, kProps = 107,
  kCellFont = 108, kHeaderFont = 109, kRemove = 110, kRowNumbers = 112, kVertical = 113,
  kHorizontal = 114, kPictures = 115,
  kTitleEdit = 105, kFieldEdit = 104, kRight = 109, kLeft = 107, kTextColor = 112,
  kBackground = 114,
  kFaceCombo = 0x470, kBasicColors = 0x2D0, kCustomColors = 0x2D1, kAddCustom = 0x2C8,
};

std::string Text(HWND window) {
  // Room for 299 characters and a terminator. The text is copied unit by unit into UTF-16 and
  // converted to 1251, so that it compares directly with the constants above.
  wchar_t text[300] = {};
  ::GetWindowTextW(window, text, 299);
  const std::wstring w(text);
  return cp::Cp1251FromUtf16(std::u16string(w.begin(), w.end()));
}

void SetText(HWND window, const char* text) {
  // The temporary wide string in the next statement lives until SendMessageW returns, and that
  // call waits for the window to handle the message, so the pointer stays valid long enough.
  const std::u16string w = cp::Utf16From1251(text);
  ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(std::wstring(w.begin(), w.end()).c_str()));
}

// Each poll stores its result in `dialog`, so the last one is returned: null when the time ran
// out. Scripts test for that and return early, which leaves their results empty for the
// expectations to catch.
HWND WaitDialog(const char* caption) {
  HWND dialog = nullptr;
  WaitFor([&] { return (dialog = FindDialog(caption)) != nullptr; });
  return dialog;
}

// The common dialog that `owner` opened, once it is shown.
HWND WaitPopup(HWND owner) {
  HWND popup = nullptr;
  WaitFor([&] {
    // GetLastActivePopup answers the owner itself while it has no popup, hence the comparison with
    // `owner` here and on return.
    popup = ::GetLastActivePopup(owner);
    return popup && popup != owner && ::IsWindowVisible(popup);
  });
  return popup != owner ? popup : nullptr;
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

int Count(HWND dialog, int id) { return int(::SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0)); }

// Clicks a control and waits until the list `id` holds `count` lines.
void ClickAndWait(HWND dialog, int button, int id, int count) {
  ClickControl(dialog, button);
  // A timeout is not reported here; it shows in the list contents that the test compares later.
  WaitFor([&] { return Count(dialog, id) == count; }, 2000);
}

// Scripts wait for this before their next step, so that clicks and keys do not land in a dialog
// that is still closing. Hidden counts as gone as well as destroyed.
void WaitGone(HWND window) {
  WaitFor([&] { return !::IsWindow(window) || !::IsWindowVisible(window); });
}

// A left click at the middle of cell (col, row) of a colour dialog's swatch area.
void ClickSwatch(HWND dialog, int id, int col, int row, int cols, int rows) {
  HWND area = ::GetDlgItem(dialog, id);
  RECT r{};
  ::GetWindowRect(area, &r);
  // The middle of cell col lies at (2 * col + 1) / (2 * cols) of the width. With 160 pixels and 8
  // columns, col 0 gives 160 / 16 = 10 and col 3 gives 7 * 160 / 16 = 70, the middle of 60 to 80.
  // The sum is in screen coordinates, so it is converted before the click.
  POINT p{r.left + (2 * col + 1) * (r.right - r.left) / (2 * cols),
          r.top + (2 * row + 1) * (r.bottom - r.top) / (2 * rows)};
  ::ScreenToClient(dialog, &p);
  MouseClick(dialog, p.x, p.y);
}

// Drives the dialogs from a script on a helper thread, while the test's thread sits in the modal
// dialog. Scripts store what they read in locals, and the expectations follow once the dialog has
// ended. The fixture's view then shows what the dialog wrote back.
class DesignerTest : public DocViewTest {
 protected:
  void SetUp() override {
    // kDate occurs in both documents, so the offered list shows whether a field is listed once;
    // the foreign object between them has to be passed over.
    folder.AddDocument("a", "", {kSum, kDate});
    folder.AddForeign();
    folder.AddDocument("b", "", {kDate, kSignature});
  }
  VRightViewInfo* Layout(const std::vector<std::string>& fields, int rowNumWidth = 30) {
    VRightViewInfo* v = ViewOf(fields);
    v->RowNumWidth = static_cast<int16_t>(rowNumWidth);
    // The tests show the bits: 0x02 is the vertical lines' box, checked at the start, and 0x01 the
    // horizontal one. A RowNumWidth of 0 leaves the row numbers' box unchecked.
    v->GridLines = 0x02;
    v->Pictures = 0;
    return v;
  }
  std::vector<std::string> ViewFields() {
    std::vector<std::string> names;
    for (int i = 0; i < view->Fields.Count(); ++i) names.push_back(view->Fields[short(i)].FieldName.Val());
    return names;
  }
  std::vector<std::string> ViewTitles() {
    std::vector<std::string> titles;
    for (int i = 0; i < view->Columns.Count(); ++i) titles.push_back(view->Columns[short(i)].Title.Val());
    return titles;
  }
  void RunDesigner(const std::function<void()>& script) {
    // CmRightViewDesigner returns only after the dialog has ended, so a script that leaves it open
    // would hold up the test.
    WithHelper(script, [&] { View->CmRightViewDesigner(); });
  }
};

TEST_F(DesignerTest, OffersTheFormsFieldsAndChangesTheViewsColumns) {
  Make(Layout({kCaptionDocName, kCaptionDocDescription}));
  std::vector<std::string> offered, columns, afterAdd, afterMoves, afterRemove;
  bool checks[4] = {};
  RunDesigner([&] {
    HWND d = WaitDialog(kDesigner);
    if (!d) return;
    offered = ListLines(d, kFieldList);
    columns = ListLines(d, kColumnList);
    for (int i = 0; i < 4; ++i) checks[i] = Checked(d, kRowNumbers + i);
    // Without a column selected the field is appended; with one, inserted before it.
    ClickListLine(d, kFieldList, 0);
    ClickAndWait(d, kAdd, kColumnList, 3);
    ClickListLine(d, kColumnList, 0);
    ClickListLine(d, kFieldList, 0);
    ClickAndWait(d, kAdd, kColumnList, 4);
    afterAdd = ListLines(d, kColumnList);
    // The first up and the last down change nothing; the second up swaps.
    ClickListLine(d, kColumnList, 0);
    ClickControl(d, kUp);
    ClickListLine(d, kColumnList, 3);
    ClickControl(d, kDown);
    ClickListLine(d, kColumnList, 2);
    ClickControl(d, kUp);
    afterMoves = ListLines(d, kColumnList);
    afterMoves.push_back(std::to_string(::SendDlgItemMessageW(d, kColumnList, LB_GETCURSEL, 0, 0)));
    ClickListLine(d, kColumnList, 0);
    ClickAndWait(d, kRemove, kColumnList, 3);
    afterRemove = ListLines(d, kFieldList);
    // The clicks toggle the boxes: row numbers go off, horizontal lines and pictures come on. The
    // stored grid lines thus become 0x02 + 0x01 = 0x03.
    ClickControl(d, kRowNumbers);
    ClickControl(d, kHorizontal);
    ClickControl(d, kPictures);
    ClickControl(d, IDOK);
    WaitGone(d);
  });
  std::vector<std::string> expected{kCaptionDocCreator};
  // The name at index 0 and the description at index 2 are already columns and so are not offered.
  // The creator was put in above, and the rest starts at index 3.
  expected.insert(expected.end(), kCaptions.begin() + 3, kCaptions.end());
  // The newest document's fields first: the walk goes newest first.
  expected.insert(expected.end(), {kDate, kSignature, kSum});
  EXPECT_EQ(offered, expected);
  EXPECT_EQ(columns, (std::vector<std::string>{kCaptionDocName, kCaptionDocDescription}));
  EXPECT_TRUE(checks[0]);
  EXPECT_TRUE(checks[1]);
  EXPECT_FALSE(checks[2]);
  EXPECT_FALSE(checks[3]);
  const std::string first = expected[0], second = expected[1];
  EXPECT_EQ(afterAdd, (std::vector<std::string>{second, kCaptionDocName, kCaptionDocDescription, first}));
  EXPECT_EQ(afterMoves, (std::vector<std::string>{second, kCaptionDocDescription, kCaptionDocName, first, "1"}));
  // A removed column's field returns to the end of the offered list, not to its old place.
  EXPECT_EQ(afterRemove.back(), second);
  // The view follows the lists; new columns are 120 wide and titled by their field.
  EXPECT_EQ(ViewFields(), (std::vector<std::string>{kCaptionDocDescription, kCaptionDocName, first}));
  EXPECT_EQ(ViewTitles(), ViewFields());
  EXPECT_EQ(view->Columns[2].Width, 120);
  // "Закрыть" stores the check boxes.
  EXPECT_EQ(view->RowNumWidth, 0);
  EXPECT_EQ(view->GridLines, 0x03);
  EXPECT_EQ(view->Pictures, 1);
  // The table shows the new columns at once.
  ASSERT_EQ(View->ColumnCount(), 4);
  // Grid column 0 holds the row numbers, so three view columns make four here, and the view's
  // column n is the grid's column n + 1. The buffer's rows have no cell for the row numbers and
  // keep three.
  EXPECT_EQ(View->ColAt(0).Width, 0);
  EXPECT_EQ(View->GridLinesValue(), 0x03);
  EXPECT_EQ(Column(*View->Buffer(), 1), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(View->Buffer()->Table.GetRow(0)->Cells.Count(), 3);
}

TEST_F(DesignerTest, RefusesToRemoveTheLastColumnAndStoresTheBoxesOnlyOnClose) {
  Make(Layout({kCaptionDocName}, 0));
  bool boxShown = false;
  int columnsLeft = 0;
  RunDesigner([&] {
    HWND d = WaitDialog(kDesigner);
    if (!d) return;
    ClickListLine(d, kColumnList, 0);
    ClickControl(d, kRemove);
    // The refusal is a message box over the designer. The script must answer it with Enter before
    // it can go on clicking in the designer.
    HWND box = WaitDialog(kAttention);
    boxShown = box != nullptr;
    if (box) {
      SendKey(VK_RETURN, false);
      SendKey(VK_RETURN, true);
      WaitGone(box);
    }
    columnsLeft = Count(d, kColumnList);
    ClickControl(d, kRowNumbers);
    ClickControl(d, kVertical);
    SendKey(VK_ESCAPE, false);
    SendKey(VK_ESCAPE, true);
    WaitGone(d);
  });
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(columnsLeft, 1);
  EXPECT_EQ(ViewFields(), (std::vector<std::string>{kCaptionDocName}));
  EXPECT_EQ(view->RowNumWidth, 0);
  EXPECT_EQ(view->GridLines, 0x02);

  // Checked again and closed: the row numbers come back 20 wide.
  RunDesigner([&] {
    HWND d = WaitDialog(kDesigner);
    if (!d) return;
    ClickControl(d, kRowNumbers);
    ClickControl(d, IDOK);
    WaitGone(d);
  });
  EXPECT_EQ(view->RowNumWidth, 20);
  EXPECT_EQ(View->ColAt(0).Width, 20);
}

TEST_F(DesignerTest, TheFontDialogsAnswerReplaceTheViewsFontRecords) {
  Make(Layout({kCaptionDocName}));
  // A copy of the record's bytes, not the pointer, so that the comparison at the end notices a
  // changed as well as a replaced record.
  const VLogFont header = *view->HeaderFont;
  std::string chosen;
  RunDesigner([&] {
    HWND d = WaitDialog(kDesigner);
    if (!d) return;
    ClickControl(d, kCellFont);
    if (HWND font = WaitPopup(d)) {
      // Another face than the one the dialog starts on.
      HWND faces = ::GetDlgItem(font, kFaceCombo);
      const int current = int(::SendMessageW(faces, CB_GETCURSEL, 0, 0));
      const int pick = current == 0 ? 1 : 0;
      wchar_t face[LF_FACESIZE] = {};
      ::SendMessageW(faces, CB_GETLBTEXT, pick, reinterpret_cast<LPARAM>(face));
      const std::wstring w(face);
      // CB_SETCURSEL sends no notification to the parent, so the CBN_SELCHANGE sent below it tells
      // the dialog about the new face before OK is clicked.
      chosen = cp::Cp1251FromUtf16(std::u16string(w.begin(), w.end()));
      ::SendMessageW(faces, CB_SETCURSEL, pick, 0);
      ::SendMessageW(font, WM_COMMAND, MAKEWPARAM(kFaceCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
      ClickControl(font, IDOK);
      WaitGone(font);
    }
    ClickControl(d, kHeaderFont);
    if (HWND font = WaitPopup(d)) {
      // Cancelling must leave the header font as it was, while the cell font was accepted just
      // before.
      ClickControl(font, IDCANCEL);
      WaitGone(font);
    }
    ClickControl(d, IDOK);
    WaitGone(d);
  });
  // Stays empty when the designer or its font dialog did not appear; without this check an empty
  // face name in the view could pass.
  ASSERT_FALSE(chosen.empty());
  EXPECT_EQ(std::string(view->CellFont->lfFaceName), chosen);
  EXPECT_EQ(std::memcmp(view->HeaderFont, &header, sizeof header), 0);
}

TEST_F(DesignerTest, TheColumnDialogWritesTitleAlignmentAndColoursOnlyOnClose) {
  VRightViewInfo* v = Layout({kCaptionDocName, kCaptionDocDescription});
  // A title unlike the field name shows which of the two texts each edit box displays.
  v->Columns[0].Title = "Name";
  Make(v);
  const uint32_t text = view->Columns[0].Attr->TextColor;
  std::string shownField, shownTitle;
  bool leftChecked = false;
  // Sends CM_COLPROP for the current column, the first one here, and runs `steps` in the dialog
  // from the helper thread. The call returns when the dialog has ended.
  const auto column = [&](const std::function<void(HWND)>& steps) {
    WithHelper([&] {
      HWND d = WaitDialog(kColumnDialog);
      if (d) steps(d);
    }, [&] { View->SendMessage(WM_COMMAND, CM_COLPROP); });
  };
  // Takes the top left swatch of an area 8 cells wide: 6 rows of basic colours or 2 of custom
  // ones. With addCustom the chosen basic colour is also stored as a custom colour, which the last
  // run below picks from the first custom cell. That run therefore depends on the first.
  const auto pickColour = [](HWND d, int button, int area, int rows, bool addCustom) {
    ClickControl(d, button);
    if (HWND colours = WaitPopup(d)) {
      ClickSwatch(colours, area, 0, 0, 8, rows);
      if (addCustom) ::SendMessageW(colours, WM_COMMAND, kAddCustom, 0);
      ClickControl(colours, IDOK);
      WaitGone(colours);
    }
  };
  // Title, alignment and a background colour, then "Закрыть".
  column([&](HWND d) {
    shownField = Text(::GetDlgItem(d, kFieldEdit));
    shownTitle = Text(::GetDlgItem(d, kTitleEdit));
    leftChecked = Checked(d, kLeft);
    SetText(::GetDlgItem(d, kTitleEdit), kNewTitle);
    ClickControl(d, kRight);
    pickColour(d, kBackground, kBasicColors, 6, true);
    ClickControl(d, IDOK);
    WaitGone(d);
  });
  EXPECT_EQ(shownField, kCaptionDocName);
  EXPECT_EQ(shownTitle, "Name");
  EXPECT_TRUE(leftChecked);
  EXPECT_STREQ(view->Columns[0].Title.Val(), kNewTitle);
  // The right alignment is stored as 2.
  EXPECT_EQ(view->Columns[0].Format, 2);
  EXPECT_EQ(view->Columns[0].EditMode, 1);
  EXPECT_EQ(view->Columns[0].Attr->BkColor, kFirstBasicColor);
  EXPECT_EQ(View->ColAt(1).Attr->BkColor, kFirstBasicColor);
  EXPECT_TRUE(::IsWindowVisible(*View));

  // A colour chosen and the dialog left with Escape: nothing changes.
  column([&](HWND d) {
    pickColour(d, kTextColor, kCustomColors, 2, false);
    SetText(::GetDlgItem(d, kTitleEdit), "lost");
    SendKey(VK_ESCAPE, false);
    SendKey(VK_ESCAPE, true);
    WaitGone(d);
  });
  // Even a colour confirmed with OK in the colour dialog stays pending until the column dialog
  // itself is closed with its button.
  EXPECT_EQ(view->Columns[0].Attr->TextColor, text);
  EXPECT_STREQ(view->Columns[0].Title.Val(), kNewTitle);

  // The custom colour added in the first run is still there for this one.
  column([&](HWND d) {
    pickColour(d, kTextColor, kCustomColors, 2, false);
    ClickControl(d, IDOK);
    WaitGone(d);
  });
  EXPECT_EQ(view->Columns[0].Attr->TextColor, kFirstBasicColor);
}

}  // namespace
