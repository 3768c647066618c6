/*
 * Drives the search window through its real controls. A test stores its documents, calls
 * PlaceTree.MakeHiWay and then Open, which puts a VAdvancedSearch into a FrameDlg; Type and Click
 * work the controls, and Hits and Status read the outcome. A search runs inside the click that
 * starts it but takes messages on the way, which lets tree.onPlaces stop it or close the window
 * halfway. The histories are checked in the INI file once the window has closed.
 */
#include "searchdlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialogs_fixture.h"
#include "dlgtexts.h"
#include "framedlg.h"
#include "histlist.h"
#include "kdini.h"
#include "vfields.h"

namespace {

using S = VAdvancedSearch;

// The window that keeps the frames: it notes the frames that asked to be dropped.
class FrameOwner : public TWindow {
 public:
  FrameOwner() : TWindow(nullptr, "owner") { Attr.Style = WS_POPUP; }
  LRESULT EvFrameClosed(WPARAM, LPARAM frame) {
    // The tests count these pointers and do not look into the frames behind them.
    closed.push_back(reinterpret_cast<FrameDlg*>(frame));
    return 0;
  }
  std::vector<FrameDlg*> closed;
  DECLARE_RESPONSE_TABLE(FrameOwner);
};
// Without this entry KD_FrameClosed would go to the default handling and the list of closed frames
// would stay empty.
DEFINE_RESPONSE_TABLE1(FrameOwner, TWindow)
  EV_MESSAGE(KD_FrameClosed, EvFrameClosed),
END_RESPONSE_TABLE;

class SearchTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // A frame is created under this window, so it has to exist before Open.
    owner.Create();
  }
  void TearDown() override {
    // A test may have closed the frame itself, and the pointer does not show it; the window handle
    // tells whether anything is left to destroy.
    if (frame && ::IsWindow(frameWindow)) ::DestroyWindow(frameWindow);
    DialogsTest::TearDown();
  }
  // A stored document with a field "sum", changed `daysAgo` days before now.
  CDocument* AddDocument(CFolder* folder, const char* name, const char* description, const char* sum,
                         int daysAgo = 0) {
    std::unique_ptr<VDocInfo> document(NewDocument(description));
    auto* edit = new VEditElemInfo;
    edit->Name = "sum";
    edit->Text = sum;
    document->Form->Page(0)->Elements.Add(edit);
    document->CreateOpenElemList();
    // A day has 86400 seconds, so 40 days put the change 3456000 seconds before now.
    document->ModifyTime = ATime(long(TBorlandTime().Seconds() - uint32_t(daysAgo) * 86400u));
    return DBMan->CreateDocument(name, folder, document.get());
  }
  void Open() {
    search = new VAdvancedSearch(nullptr, &tree);
    frame = new FrameDlg(&owner, search, 0);
    ASSERT_TRUE(frame->Create());
    // The handle is kept apart from the frame object, so that the tests can still ask IsWindow
    // after a close.
    frameWindow = frame->HWindow;
    box = search->HWindow;
    ASSERT_NE(box, nullptr);
    // The search window is a child of the frame: controls are looked up in box, while closing and
    // hiding concern frameWindow.
    ASSERT_EQ(::GetParent(box), frameWindow);
  }
  HWND Item(int id) const { return ::GetDlgItem(box, id); }
  // The message is sent and not posted, so the button's handler, a whole search included, has
  // finished when this returns.
  void Click(int id) { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }
  void Type(int id, const std::string& text) { win::SetText(Item(id), text); }
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  std::vector<std::string> Hits() const { return ListItems(Item(S::IdHits)); }
  std::string Status() const { return ItemText(box, S::IdStatus); }
  std::string Saved(const char* section, int i) const {
    char key[8];
    // Entries are called Str00, Str01 and so on, the newest first; one that is missing reads as an
    // empty string.
    std::snprintf(key, sizeof key, "Str%02d", i);
    return ReadIniString(HistoryFilePath().c_str(), section, key, "", 256);
  }

  FrameOwner owner;
  VAdvancedSearch* search = nullptr;
  FrameDlg* frame = nullptr;
  HWND frameWindow = nullptr, box = nullptr;
};

TEST_F(SearchTest, HitsInNamesFieldsAndPeriodsWithinTheScope) {
  CFolder* sub = new CFolder("sub", Work());
  Work()->SubFolders.Add(sub);
  sub->Owner = Work();
  // Each document has the word in a different spot: alpha in a field, beta in its description,
  // gamma in a field inside the subfolder and the last one in its name. The hits of a case
  // therefore tell which texts and folders were searched.
  CDocument* alpha = AddDocument(Work(), "alpha", "plain", "four needle hundred", 40);
  AddDocument(Work(), "beta", "a needle described", "none");
  AddDocument(sub, "gamma", "plain", "needle");
  AddDocument(Work(), "needle-named", "plain", "none", 400);
  PlaceTree.MakeHiWay();
  tree.current = alpha;
  struct {
    const char* name;
    int mode, scope;
    // Names are separated by semicolons, and blanks around them do not count. Name and annotation
    // are searched in this mode too, which is why "other" still finds beta and needle-named.
    const char* fields;
    // Alpha is 40 days old, so 7 days leave it out and 2 months take it in. The 400 days of
    // needle-named need the 14 months. A period without a unit limits nothing.
    int period, unit;  // unit: 0 none, days, months
    const char* count;
    std::vector<std::string> hits;
  } cases[] = {
      {"whole document", S::IdWhole, S::IdAllFolders, "", 0, 0, "", {"alpha", "beta", "gamma", "needle-named"}},
      {"name and annotation", S::IdTitles, S::IdAllFolders, "", 0, 0, "", {"beta", "needle-named"}},
      {"a field not listed", S::IdFields, S::IdAllFolders, "other", 0, 0, "", {"beta", "needle-named"}},
      {"the listed field", S::IdFields, S::IdAllFolders, " other ; sum", 0, 0, "", {"alpha", "beta", "gamma", "needle-named"}},
      {"current folder, not its subfolders", S::IdWhole, S::IdCurrentFolder, "", 0, 0, "", {"alpha", "beta", "needle-named"}},
      {"7 days", S::IdWhole, S::IdAllFolders, "", 1, S::IdDays, "7", {"beta", "gamma"}},
      {"2 months", S::IdWhole, S::IdAllFolders, "", 1, S::IdMonths, "2", {"alpha", "beta", "gamma"}},
      {"14 months", S::IdWhole, S::IdAllFolders, "", 1, S::IdMonths, "14", {"alpha", "beta", "gamma", "needle-named"}},
      {"period without unit", S::IdWhole, S::IdAllFolders, "", 1, 0, "", {"alpha", "beta", "gamma", "needle-named"}},
  };
  // One window serves all the cases, so each case has to set every control again, including those
  // it does not use.
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Type(S::IdPattern, "needle");
    Click(c.mode);
    Click(c.scope);
    Type(S::IdFieldList, c.fields);
    // A click toggles the box, so it is sent only when the state differs from the wanted one.
    if ((IsChecked(box, S::IdPeriod) ? 1 : 0) != c.period) Click(S::IdPeriod);
    // BM_SETCHECK changes the mark without notifying the dialog, which also allows the state with
    // no unit chosen. The click that follows for a chosen unit lets the dialog react and enable
    // the count.
    for (int unit : {int(S::IdDays), int(S::IdMonths)})
      ::SendMessageW(Item(unit), BM_SETCHECK, unit == c.unit ? BST_CHECKED : BST_UNCHECKED, 0);
    if (c.unit) {
      Click(c.unit);
      Type(c.unit == S::IdDays ? S::IdDayCount : S::IdMonthCount, c.count);
    }
    EXPECT_EQ(::IsWindowEnabled(Item(S::IdFieldList)) != 0, c.mode == S::IdFields);
    EXPECT_EQ(::IsWindowEnabled(Item(S::IdDayCount)) != 0, c.period && c.unit == S::IdDays);
    Click(S::IdSearch);
    EXPECT_FALSE(search->IsSearching());
    EXPECT_EQ(Hits(), c.hits);
    EXPECT_EQ(Status(), "\xCD\xE0\xE9\xE4\xE5\xED\xEE: " + std::to_string(c.hits.size()));  // "Найдено: "
    EXPECT_EQ(ItemText(box, S::IdSearch), kSearchStart);
  }
  EXPECT_EQ(win::GetText(frameWindow), kSearchTitle);
  // The client rectangle is relative to the frame, so its two corners are mapped to the screen
  // before they are compared with the list.
  RECT list, client;
  ::GetWindowRect(Item(S::IdHits), &list);
  ::GetClientRect(frameWindow, &client);
  ::MapWindowPoints(frameWindow, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_TRUE(::IsWindowVisible(Item(S::IdHits)));
  EXPECT_LE(list.bottom, client.bottom) << "the results lie inside the frame";
  MaybeSavePicture(frameWindow, "search");
  char title[kFrameTitleBuffer] = {};
  EXPECT_EQ(frame->GetClientTitle(title), 1);
  EXPECT_STREQ(title, "needle");
  Type(S::IdPattern, std::string(300, '\xFF'));  // any bytes, past the cut
  EXPECT_EQ(frame->GetClientTitle(title), 1);
  EXPECT_EQ(std::string(title), std::string(kSearchTextChars, '\xFF'));
}

TEST_F(SearchTest, TheHistoriesKeepTheNewestFiftyOnceEachCutTo64) {
  AddDocument(Work(), "doc", "", "");
  PlaceTree.MakeHiWay();
  Open();
  // 51 texts, one of them again, "Поиск", and one of 80 characters.
  const std::string russian = "\xCF\xEE\xE8\xF1\xEA";
  const std::vector<std::string> last = {"text7", russian, std::string(80, 'q')};
  for (int i = 0; i < 51; ++i) {
    Type(S::IdPattern, "text" + std::to_string(i));
    Click(S::IdSearch);
  }
  for (const std::string& text : last) {
    Type(S::IdPattern, text);
    Click(S::IdSearch);
  }
  ::SendMessageW(frameWindow, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(frameWindow));
  // Messages posted during the close must arrive before the owner's list is checked.
  Pump();
  // From entry 3 on, text(53 - i) stands at i, down to text8 at 45. The repeated text7 has moved
  // up to 2, so 46 holds text6, and the last place, 49, holds text3.
  EXPECT_EQ(Saved("SearchString", 0), std::string(64, 'q'));
  EXPECT_EQ(Saved("SearchString", 1), russian) << "read back in 1251";
  EXPECT_EQ(Saved("SearchString", 2), "text7");
  EXPECT_EQ(Saved("SearchString", 3), "text50");
  EXPECT_EQ(Saved("SearchString", 46), "text6") << "text7 is kept once";
  EXPECT_EQ(Saved("SearchString", 49), "text3") << "the oldest three fell out";
  EXPECT_EQ(Saved("SearchString", 50), "");
  EXPECT_EQ(owner.closed.size(), 1u);

  // A new window reads them back, most recent first.
  Open();
  HWND combo = Item(S::IdPattern);
  EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 50);
  EXPECT_EQ(ItemText(box, S::IdSearch), kSearchStart);
  wchar_t second[32] = {};
  ::SendMessageW(combo, CB_GETLBTEXT, 1, LPARAM(second));
  EXPECT_EQ(win::Narrow(second), russian);
}

TEST_F(SearchTest, PrekratitStopsAfterTheCurrentPlaceAndKeepsTheHits) {
  for (int i = 0; i < 200; ++i) AddDocument(Work(), ("doc" + std::to_string(1000 + i)).c_str(), "", "hit");
  PlaceTree.MakeHiWay();
  Open();
  Type(S::IdPattern, "hit");
  // The function gets the running number of reads while the search walks the places. The click is
  // posted, so it waits until the loop takes messages; the button that started the search now
  // stops it.
  tree.onPlaces = [&](int reads) {
    if (reads == 60) ::PostMessageW(Item(S::IdSearch), BM_CLICK, 0, 0);
  };
  Click(S::IdSearch);
  const size_t found = Hits().size();
  // Where exactly the loop stops is left open: more than 0 shows that the hits are kept, fewer
  // than 200 that it ended early.
  EXPECT_GT(found, 0u);
  EXPECT_LT(found, 200u);
  EXPECT_EQ(Status(), "\xCD\xE0\xE9\xE4\xE5\xED\xEE: " + std::to_string(found));
  EXPECT_FALSE(search->IsSearching());
}

TEST_F(SearchTest, ClosingWhileItSearchesStopsTheLoopThenClosesAndSaves) {
  for (int i = 0; i < 200; ++i) AddDocument(Work(), ("doc" + std::to_string(1000 + i)).c_str(), "", "hit");
  PlaceTree.MakeHiWay();
  Open();
  // No document contains this text; it is there to be found in the saved history.
  Type(S::IdPattern, "closing");
  Type(S::IdFieldList, "sum");
  Click(S::IdFields);
  tree.onPlaces = [&](int reads) {
    if (reads == 40) ::PostMessageW(frameWindow, WM_CLOSE, 0, 0);
  };
  Click(S::IdSearch);
  // Destroying the window at once would take it away from under the search that is still running,
  // so the close has to wait.
  EXPECT_TRUE(::IsWindow(frameWindow)) << "held until the loop ended";
  const int readsAtEnd = tree.placesAsked;
  EXPECT_LT(readsAtEnd, 400);
  MSG msg;
  // The close is completed by later messages, so the queue is emptied until the window is gone;
  // the fifty rounds keep the test from hanging if it stays.
  for (int i = 0; i < 50 && ::IsWindow(frameWindow); ++i)
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_FALSE(::IsWindow(frameWindow));
  EXPECT_EQ(Saved("SearchString", 0), "closing");
  EXPECT_EQ(Saved("SearchParam", 0), "sum");
  EXPECT_EQ(owner.closed.size(), 1u);
}

TEST_F(SearchTest, AHitWhoseDocumentWentIsDroppedWhenSelectedOrOpened) {
  AddDocument(Work(), "first", "", "needle");
  AddDocument(Work(), "second", "", "needle");
  PlaceTree.MakeHiWay();
  Open();
  Type(S::IdPattern, "needle");
  Click(S::IdSearch);
  ASSERT_EQ(Hits(), (std::vector<std::string>{"first", "second"}));
  // Nobody tells the search window of the removal, so its list goes on showing both names.
  for (int i = 0; i < Work()->Documents.Count(); ++i)
    if (std::string(Work()->Document(i)->Name.Val()) == "first") Drop(Work(), i);
  PlaceTree.MakeHiWay();
  std::string said;
  // Queued before the selection, because the box opens while that message is being handled and
  // needs someone to press OK.
  player.Play({[&](HWND shown) {
    said = BoxMessage(shown);
    PressButton(shown, IDOK);
  }});
  // LB_SETCURSEL does not notify the parent, so the test itself sends the WM_COMMAND that a mouse
  // click would cause.
  HWND list = Item(S::IdHits);
  ::SendMessageW(list, LB_SETCURSEL, 0, 0);
  ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(S::IdHits, LBN_SELCHANGE), LPARAM(list));
  EXPECT_EQ(said, kSearchHitGone);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"second"}));
  EXPECT_TRUE(tree.selections.empty()) << "the vanished place was not touched";

  // The living one is shown on selection and opened on a double click.
  ::SendMessageW(list, LB_SETCURSEL, 0, 0);
  ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(S::IdHits, LBN_SELCHANGE), LPARAM(list));
  ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(S::IdHits, LBN_DBLCLK), LPARAM(list));
  // Selection and double click leave one entry each: flags of 0 only show the place, the second
  // entry also opens and activates it.
  ASSERT_EQ(tree.selections.size(), 2u);
  EXPECT_EQ(tree.selections[0].flags, 0);
  EXPECT_EQ(tree.selections[1].flags, kSelectOpen | kSelectActivate);
  EXPECT_FALSE(::IsWindowVisible(frameWindow)) << "hidden when a hit opens";
}

TEST_F(SearchTest, AnEmptyPatternAsksForOneCharacter) {
  Open();
  std::string said;
  player.Play({[&](HWND shown) {
    said = BoxMessage(shown);
    PressButton(shown, IDOK);
  }});
  Type(S::IdPattern, "");
  Click(S::IdSearch);
  // The message takes the place of the search, so the list of hits stays empty.
  EXPECT_EQ(said, kSearchEmptyPattern);
  EXPECT_TRUE(Hits().empty());
}

}  // namespace
