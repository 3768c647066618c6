// The document table view under real input: opening rows, sorting from the header and
// the popup menu, the sort mark, and views from damaged folder records.
#include <algorithm>

#include "lp_test_window.h"

namespace {

constexpr char kViewName[] = "\xC2\xF5\xEE\xE4\xFF\xF9\xE8\xE5";  // "Входящие"

// Starting at 1000 keeps the number at four digits, so text order equals number order for i up to
// 8999.
std::string Name(int i) { return "doc" + std::to_string(1000 + i); }
std::string Note(int i) { return "n" + std::to_string(1000 + i); }

// A view of the name and the description, 20-pixel rows under a 24-pixel header.
VRightViewInfo* TwoColumns() {
  VRightViewInfo* v = ViewOf({kCaptionDocName, kCaptionDocDescription});
  v->Name = kViewName;
  v->RowHeight = 20;
  v->HeaderHeight = 24;
  v->RowNumWidth = 30;
  v->Columns[0].Title = "Name";
  v->Columns[1].Title = "Note";
  return v;
}

// Runs the view in a real frame: input goes to the view, its effect is read from the buffer's rows
// and the sort index, and the messages it posts are read from Frame->Posted.
class TableViewTest : public DocViewTest {
 protected:
  // Documents 0 .. n - 1 whose descriptions run the other way; ids by number.
  std::vector<long> AddDocuments(int n) {
    std::vector<long> ids;
    // With 12 documents, number 0 gets n1011 and number 11 gets n1000. Sorting by description
    // therefore reverses the names, and a sort by the wrong column cannot go unnoticed.
    for (int i = 0; i < n; ++i) ids.push_back(folder.AddDocument(Name(i), Note(n - 1 - i)));
    return ids;
  }
  // `col` counts grid columns: 0 is the row numbers, 1 the name and 2 the description.
  int HeaderX(int col) { return View->ColAt(col).Left + View->ColAt(col).Width / 2; }
  int RowY(int screenRow) {
    // Screen rows count from 1 below the header. With a 24-pixel header and 20-pixel rows, row 3
    // gives 24 + 40 + 10 = 74, its middle.
    return View->HeaderHeightValue() + (screenRow - 1) * View->RowHeightValue() +
           View->RowHeightValue() / 2;
  }
  AIndex* SortIndex() { return folder.Storage->FindIndex(kSortIndexName); }
  std::vector<std::string> Cells(int col) { return Column(*View->Buffer(), col); }
  int Sorted() const {
    // Posted is not cleared between steps, so the result is the running total since the frame was
    // made.
    return static_cast<int>(std::count_if(Frame->Posted.begin(), Frame->Posted.end(),
                                          [](auto& p) { return p.first == UWM_VIEWSORTED; }));
  }
};

TEST_F(TableViewTest, SetsTheParentsCaptionAndTheStoredHeights) {
  AddDocuments(3);
  VRightViewInfo* v = TwoColumns();
  // Heights other than those of TwoColumns, so that the expected values can only come from the
  // view.
  v->RowHeight = 25;
  v->HeaderHeight = 40;
  Make(v);
  EXPECT_EQ(Frame->GetWindowText(), std::string(kViewName));
  EXPECT_EQ(View->RowHeightValue(), 25);
  EXPECT_EQ(View->HeaderHeightValue(), 40);
  ASSERT_EQ(View->ColumnCount(), 3);
  EXPECT_EQ(View->ColAt(0).Width, 30);
  EXPECT_EQ(View->ColAt(0).Attr->HeaderBkColor, View->ColAt(1).Attr->HeaderBkColor);
  // The user's layout goes back into the view when the window may close.
  View->ColAt(1).Width = 77;
  View->ColAt(0).Width = 12;
  // CanClose copies the layout back: grid column 1 into Columns[0], and grid column 0 into
  // RowNumWidth.
  EXPECT_TRUE(View->CanClose());
  EXPECT_EQ(view->Columns[0].Width, 77);
  EXPECT_EQ(view->RowNumWidth, 12);
  EXPECT_EQ(view->HeaderHeight, 40);
}

TEST_F(TableViewTest, EnterAndADoubleClickOpenTheRowUnderThemAlsoAfterScrolling) {
  const std::vector<long> ids = AddDocuments(30);
  Make(TwoColumns());
  MouseClick(*View, HeaderX(1), RowY(1));
  // Scrolls with real keys until table row 5 is at the top, then moves up to screen row 3 without
  // scrolling. The counters end the loops if the view does not react, and the two assertions then
  // fail.
  for (int i = 0; i < 40 && View->TopRowRef() < 5; ++i) SendTap(VK_DOWN);
  for (int i = 0; i < 10 && View->CurRowRef() > 3; ++i) SendTap(VK_UP);
  ASSERT_EQ(View->TopRowRef(), 5u);
  ASSERT_EQ(View->CurRowRef(), 3u);
  SendTap(VK_RETURN);
  PumpFor(30);
  ASSERT_FALSE(Frame->Posted.empty());
  // The message carries the table row counted from 1: TopRow + CurRow - 1 = 5 + 3 - 1 = 7. The
  // double click on screen row 2 below gives 5 + 2 - 1 = 6.
  EXPECT_EQ(Frame->Posted.back(), (std::pair<uint, LPARAM>{UWM_OPENDOCUMENT, 7}));
  // The row the parent opens is that document's: newest first without the index.
  EXPECT_EQ(View->Buffer()->Table.GetRow(6)->RowId, ids[30 - 7]);

  MouseDoubleClick(*View, HeaderX(2), RowY(2));
  PumpFor(30);
  EXPECT_EQ(Frame->Posted.back(), (std::pair<uint, LPARAM>{UWM_OPENDOCUMENT, 6}));
}

TEST_F(TableViewTest, HeaderDoubleClicksSortBothWaysAndTheIndexFollows) {
  AddDocuments(12);
  folder.AddSortIndex(kCaptionDocName);
  Make(TwoColumns());
  std::vector<std::string> names, notes;
  for (int i = 0; i < 12; ++i) names.push_back(Name(i)), notes.push_back(Note(i));
  ASSERT_EQ(Cells(0), names);

  // A plain double click sorts ascending, stored as order 1; with Control held, as below, it sorts
  // descending, order 2.
  MouseDoubleClick(*View, HeaderX(2), 5);
  EXPECT_STREQ(SortIndex()->KeyField.Val(), kCaptionDocDescription);
  EXPECT_EQ(SortIndex()->Order, 1);
  EXPECT_EQ(Cells(1), notes);
  EXPECT_EQ(Sorted(), 1);

  MouseDoubleClick(*View, HeaderX(1), 5, true);
  EXPECT_STREQ(SortIndex()->KeyField.Val(), kCaptionDocName);
  EXPECT_EQ(SortIndex()->Order, 2);
  std::reverse(names.begin(), names.end());
  EXPECT_EQ(Cells(0), names);
  EXPECT_EQ(Sorted(), 2);

  // Over the row numbers nothing is sorted, and the parent still hears of it.
  MouseDoubleClick(*View, 5, 5);
  EXPECT_STREQ(SortIndex()->KeyField.Val(), kCaptionDocName);
  EXPECT_EQ(SortIndex()->Order, 2);
  EXPECT_EQ(Sorted(), 3);

  // The index list and the storage record were written: a new open reads them back.
  delete Frame;
  Frame = nullptr;
  folder.Close();
  ADWH again(TFolder::kFile);
  ASSERT_EQ(again.Open(""), 0);
  AIndex* stored = again.GetStorage(folder.StorageId)->FindIndex(kSortIndexName);
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored->KeyField.Val(), kCaptionDocName);
  EXPECT_EQ(stored->Order, 2);
  again.Close();
}

TEST_F(TableViewTest, AFolderWithoutTheIndexIsNotSortedButTheParentHearsOfIt) {
  AddDocuments(4);
  Make(TwoColumns());
  const std::vector<std::string> before = Cells(0);
  // Two requests, one from the header and one by command, give two UWM_VIEWSORTED messages
  // although the rows keep their order.
  MouseDoubleClick(*View, HeaderX(2), 5);
  View->SendMessage(WM_COMMAND, CM_SORT);
  PumpFor(30);
  EXPECT_EQ(Cells(0), before);
  EXPECT_EQ(Sorted(), 2);
}

// The mark's corner of a header cell as a table: 'L' highlight, 'S' shadow, '.' else.
std::vector<std::string> MarkTable(TTestView* view, int col) {
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = view->Render(w, h);
  const uint32_t light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW);
  // For a column from 30 to 130, x is 126 and the loop reads pixels 116 to 127, twelve characters
  // per row. Character k stands for pixel x - 10 + k, so the vertical edge at x is character 10.
  const int x = view->ColAt(col).Left + view->ColAt(col).Width - 4;
  std::vector<std::string> rows;
  for (int y = 2; y <= view->HeaderHeightValue() - 3; ++y) {
    std::string row;
    for (int i = x - 10; i <= x + 1; ++i) {
      // The picture is stored row by row, w pixels each, so the pixel at (i, y) has index y * w +
      // i.
      const uint32_t p = pixels[y * w + i];
      row += p == light ? 'L' : p == shadow ? 'S' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(TableViewTest, TheSortMarkWidensDownwardsAscendingAndNarrowsDescending) {
  AddDocuments(3);
  folder.AddSortIndex(kCaptionDocName);
  VRightViewInfo* v = TwoColumns();
  // Differs from the height after a sort, 20 + 2 = 22, so the assertion below shows that the sort
  // set it. The tables depend on that height: y = 2 to 19 makes 18 rows.
  v->HeaderHeight = 20;
  Make(v);
  View->SortByCol(1, 0);
  ASSERT_EQ(View->HeaderHeightValue(), 22);  // the grid's rule after a sort: row height + 2
  // One row of dots for each row read, which is how a header cell without a mark has to look.
  const std::vector<std::string> blank(MarkTable(View, 2).size(), "............");
  EXPECT_EQ(MarkTable(View, 2), blank);
  const std::vector<std::string> ascending = MarkTable(View, 1);
  View->SortByCol(1, 2);
  const std::vector<std::string> descending = MarkTable(View, 1);
  EXPECT_EQ(MarkTable(View, 2), blank);
  // Sorting by another column has to take the mark off the first one.
  View->SortByCol(2, 0);
  EXPECT_EQ(MarkTable(View, 1), blank);
  // Rows y = 2 .. header height - 3, columns x - 10 .. x + 1 around x = right edge - 4.
  const std::vector<std::string> widening{
      "............",
      "............",
      "..........L.",
      ".........SL.",
      ".........SL.",
      "........S.L.",
      "........S.L.",
      ".......S..L.",
      ".......S..L.",
      "......S...L.",
      ".....S....L.",
      ".....S....L.",
      "....S.....L.",
      "....S.....L.",
      "...S......L.",
      "...S......L.",
      "..SLLLLLLLL.",
      "............",
  };
  // Not a plain mirror of the table above: the base, now at y = 4, is drawn in shadow from x - 8
  // to x, and the tip at y = 18 is a highlight pixel.
  const std::vector<std::string> narrowing{
      "............",
      "............",
      "..SSSSSSSSS.",
      "...S......L.",
      "...S......L.",
      "....S.....L.",
      "....S.....L.",
      ".....S....L.",
      ".....S....L.",
      "......S...L.",
      ".......S..L.",
      ".......S..L.",
      "........S.L.",
      "........S.L.",
      ".........SL.",
      ".........SL.",
      "..........L.",
      "............",
  };
  EXPECT_EQ(ascending, widening);
  EXPECT_EQ(descending, narrowing);
}


BOOL CALLBACK FindMenu(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 15);
  // "#32768" is the window class of popup menus. TRUE goes on to the next window; FALSE ends the
  // enumeration once the handle is stored through `found`.
  if (std::wstring(name) != L"#32768" || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The popup menu's window while one is shown, else null.
HWND VisibleMenu() {
  // Stays null when the enumeration ends without a match.
  HWND menu = nullptr;
  ::EnumWindows(FindMenu, reinterpret_cast<LPARAM>(&menu));
  return menu;
}

// Waits for the popup menu, reads its items, then chooses with `downs` Down keys and
// Enter (Escape when downs is 0).
void ChooseFromMenu(int downs, std::vector<std::pair<int, std::string>>* items) {
  HWND menu = nullptr;
  if (!WaitFor([&] { return (menu = VisibleMenu()) != nullptr; })) return;
  if (items) {
    // MN_GETHMENU returns the menu's handle as the message result. Separators are read like other
    // items and appear as id 0 with an empty text.
    HMENU handle = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0));
    for (int i = 0; i < ::GetMenuItemCount(handle); ++i) {
      wchar_t text[64] = {};
      ::GetMenuStringW(handle, i, text, 63, MF_BYPOSITION);
      const std::wstring w(text);
      items->push_back({static_cast<int>(::GetMenuItemID(handle, i)),
                        cp::Cp1251FromUtf16(std::u16string(w.begin(), w.end()))});
    }
  }
  const auto tap = [](WORD vk) {
    SendKey(vk, false);
    SendKey(vk, true);
    ::Sleep(40);
  };
  // The first Down marks the first item and further ones skip separators, so `downs` counts the
  // commands that can be chosen: 1 copies, 2 sorts, 3 fits the column.
  for (int i = 0; i < downs; ++i) tap(VK_DOWN);
  tap(downs ? VK_RETURN : VK_ESCAPE);
  WaitFor([] { return VisibleMenu() == nullptr; });
}

TEST_F(TableViewTest, PopupCommandsAreChosenByARightClickAndKeys) {
  AddDocuments(6);
  folder.AddSortIndex(kCaptionDocName);
  Make(TwoColumns());
  std::vector<std::pair<int, std::string>> items;
  // The right click opens the menu, whose own message loop keeps the test's thread busy, so the
  // choice has to come from the helper thread.
  WithHelper([&] { ChooseFromMenu(2, &items); },
             [&] { MouseClick(*View, HeaderX(2), RowY(3), true); });
  const std::vector<std::pair<int, std::string>> expected{
      {CM_COPYTOCLIPBOARD, "\xD1\xEA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xE2 \xE1\xF3\xF4\xE5\xF0"},
      {0, ""},
      {CM_SORT, "\xD1\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xEA\xE0"},
      {CM_OPTIMIZECOLSIZE, "\xCE\xEF\xF2\xE8\xEC\xE0\xEB\xFC\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0"},
      {CM_COLPROP, "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0 \xF1\xF2\xEE\xEB\xE1\xF6\xE0"},
      {0, ""},
      {CM_RIGHTVIEWDESIGNER, "\xCA\xEE\xED\xF1\xF2\xF0\xF3\xEA\xF2\xEE\xF0 \xE2\xE8\xE4\xEE\xE2"},
      {0, ""},
      {CM_DBEXPORT, "\xDD\xEA\xF1\xEF\xEE\xF0\xF2..."}};
  EXPECT_EQ(items, expected);
  // "Сортировка" on the column the right click made current.
  EXPECT_STREQ(SortIndex()->KeyField.Val(), kCaptionDocDescription);
  EXPECT_EQ(SortIndex()->Order, 1);
  std::vector<std::string> notes;
  for (int i = 0; i < 6; ++i) notes.push_back(Note(i));
  EXPECT_EQ(Cells(1), notes);
  EXPECT_EQ(Sorted(), 1);
  EXPECT_TRUE(::IsWindowVisible(*View));

  // "Оптимальный размер" fits the first column to its texts.
  ASSERT_EQ(View->ColAt(1).Width, 100);
  WithHelper([&] { ChooseFromMenu(3, nullptr); },
             [&] { MouseClick(*View, HeaderX(1), RowY(2), true); });
  EXPECT_LT(View->ColAt(1).Width, 100);
  EXPECT_GT(View->ColAt(1).Width, 20);
  // "Скопировать в буфер" puts the current cell's text on the clipboard.
  WithHelper([&] { ChooseFromMenu(1, nullptr); },
             [&] { MouseClick(*View, HeaderX(2), RowY(4), true); });
  std::string copied;
  if (::OpenClipboard(*View)) {
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
      // The clipboard owns this memory, so it is unlocked and not freed. If the clipboard cannot
      // be opened, `copied` stays empty and the expectation fails.
      const auto* w = static_cast<const char16_t*>(::GlobalLock(data));
      copied = cp::Cp1251FromUtf16(w);
      ::GlobalUnlock(data);
    }
    ::CloseClipboard();
  }
  // The rows are still sorted by description ascending, so screen row 4 shows Note(3).
  EXPECT_EQ(copied, Note(3));
  // Escape chooses nothing.
  WithHelper([&] { ChooseFromMenu(0, nullptr); },
             [&] { MouseClick(*View, HeaderX(1), RowY(2), true); });
  EXPECT_EQ(Sorted(), 1);
}

TEST_F(TableViewTest, RebuildsItsRowsOnRefreshAndTakesTheFocusOnTab) {
  AddDocuments(2);
  Make(TwoColumns());
  folder.AddDocument("late");
  EXPECT_EQ(View->SendMessage(UWM_REFRESH), 0);
  // Without an index the newest document comes first, so the one added after Make must be at the
  // front once the refresh is done.
  EXPECT_EQ(Cells(0).front(), "late");
  ::SetFocus(*Frame);
  // The focus was put on the frame just before, so that the move to the view can be seen.
  EXPECT_EQ(View->SendMessage(UWM_TAB), 1);
  EXPECT_EQ(::GetFocus(), View->HWindow);
}

// Closes the column dialog that CmColProp opens, without changes.
void CancelColumnDialog() {
  // Runs on the helper thread. The command is posted, not sent, so the helper does not wait for
  // the dialog to handle it.
  HWND dialog = nullptr;
  if (WaitFor([&] { return (dialog = FindDialog("\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0 \xEA\xEE\xEB\xEE\xED\xEA\xE8 \xF2\xE0\xE1\xEB\xE8\xF6\xFB")) != nullptr; }))
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

void CloseDesigner() {
  // Ends the designer with IDOK and not IDCANCEL, so that its storing of the check boxes also runs
  // over the damaged view.
  HWND dialog = nullptr;
  if (WaitFor([&] { return (dialog = FindDialog("\xC4\xE8\xE7\xE0\xE9\xED\xE5\xF0 \xE2\xE8\xE4\xEE\xE2")) != nullptr; }))
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(TableViewTest, ViewsFromDamagedFolderRecordsLayOutPaintAndSort) {
  struct Case {
    const char* what;
    // Changes a good view from TwoColumns before Make sees it, so each case differs from a valid
    // record in the named way.
    std::function<void(VRightViewInfo&)> damage;
  };
  const std::vector<Case> cases{
      {"zero heights and widths", [](VRightViewInfo& v) {
         v.RowHeight = 0; v.HeaderHeight = 0; v.RowNumWidth = 0;
         v.Columns[0].Width = 0; v.Columns[1].Width = 0; }},
      {"negative heights and widths", [](VRightViewInfo& v) {
         v.RowHeight = -5; v.HeaderHeight = -30; v.RowNumWidth = -7;
         v.Columns[0].Width = -100; }},
      {"more columns than fields", [](VRightViewInfo& v) {
         auto* extra = new VViewCol; extra->Title = "x"; v.Columns.Add(extra); }},
      {"more fields than columns", [](VRightViewInfo& v) { v.Columns.Remove(short(1)); }},
      {"no fields", [](VRightViewInfo& v) { v.Fields.RemoveAll(); }},
      {"no columns", [](VRightViewInfo& v) { v.Columns.RemoveAll(); }},
      {"a long name", [](VRightViewInfo& v) { v.Name = std::string(3000, 'N').c_str(); }},
  };
  // The folder and its index are made once for the cases, so the sort order left by one case is
  // what the next one starts with.
  AddDocuments(5);
  folder.AddSortIndex(kCaptionDocName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VRightViewInfo* v = TwoColumns();
    c.damage(*v);
    Make(v);
    EXPECT_GE(View->RowHeightValue(), 1);
    EXPECT_EQ(Frame->GetWindowText(), std::string(v->Name.Val()));
    int w = 0, h = 0;
    View->Render(w, h);
    View->SortByCol(1, 2);
    View->SortByCol(2, 0);
    // Column 7 lies past the end in each case, since the widest has three view columns and the row
    // numbers.
    View->SortByCol(7, 0);
    MouseDoubleClick(*View, 40, 3);
    SendTap(VK_RETURN);
    // Without columns no dialog opens, and the helper would wait for one until its time ran out.
    if (v->Columns.Count())
      WithHelper(CancelColumnDialog, [&] { View->SendMessage(WM_COMMAND, CM_COLPROP); });
    else
      View->SendMessage(WM_COMMAND, CM_COLPROP);  // no column: no dialog
    View->Render(w, h);
    WithHelper(CloseDesigner, [&] { View->CmRightViewDesigner(); });
    View->Render(w, h);
    // Also copies the layout back into the damaged view, whose column list may be empty or differ
    // in length from its fields.
    EXPECT_TRUE(View->CanClose());
    // Each case makes its own frame and view, so both pointers are cleared before the next Make.
    delete Frame;
    Frame = nullptr;
    View = nullptr;
  }
}

}  // namespace
