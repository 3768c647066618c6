/*
 * Tests the dialog that picks a form from a storage file: how forms fall into the tree's
 * categories, what is remembered between runs, and what choosing, deleting and a failed read do.
 * MakeStorage by default writes a fixed mix of objects, two of which cannot be read as forms, so
 * filling the tree from it raises two error boxes that the first steps must answer. The later
 * steps then work on the open dialog in the order given. The global settings, the categories' open
 * flags and the file live outside the fixture, so SetUp resets them before each test.
 */
#include "vdlgformlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "a_pack.h"
#include "dmids.h"
#include "modal_steps.h"
#include "owl_test_util.h"
#include "platform_capture.h"
#include "vform.h"
#include "vglobal.h"
#include "vroute.h"

namespace {

constexpr char kPath[] = "forms.dwh";
// The captions are spelled as single-byte Cyrillic escapes, so comparing them with the tree's text
// does not depend on the encoding this source is saved in.
constexpr char kForms[] = "\xD4\xEE\xF0\xEC\xFB";
constexpr char kWorkForms[] = "\xD0\xE0\xE1\xEE\xF7\xE8\xE5 \xF4\xEE\xF0\xEC\xFB";
constexpr char kStandardForms[] = "\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2\xED\xFB\xE5 \xF4\xEE\xF0\xEC\xFB";
constexpr char kReleasedFormsTitle[] = "\xC2\xFB\xEF\xF3\xF9\xE5\xED\xED\xFB\xE5 \xF4\xEE\xF0\xEC\xFB";
constexpr char kReleasedQueriesTitle[] = "\xC2\xFB\xEF\xF3\xF9\xE5\xED\xED\xFB\xE5 \xE7\xE0\xEF\xF0\xEE\xF1\xFB";
constexpr char kWorkQueries[] = "\xD0\xE0\xE1\xEE\xF7\xE8\xE5 \xE7\xE0\xEF\xF0\xEE\xF1\xFB";
constexpr char kStandardQueries[] = "\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2\xED\xFB\xE5 \xE7\xE0\xEF\xF0\xEE\xF1\xFB";
constexpr char kNone[] = "\xCD\xE5\xF2";
constexpr char kActive[] = "\xC0\xEA\xF2\xE8\xE2\xED\xFB\xE9";
constexpr char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
// Ends with an exclamation mark, unlike the caption of the same name in the route dialog's tests;
// the whole text is compared.
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";

// Takes the server mode from the constructor, so a test can choose it, and records the help call
// instead of opening help.
class TTestBrowser : public VDlgDBFormList {
 public:
  TTestBrowser(VFormInfo** result, ADWH* storage, std::string mode)
      : VDlgDBFormList(nullptr, result, storage), Mode(std::move(mode)) {}
  std::string ServerMode() override { return Mode; }
  void ShowHelp(const char* file, int context) override {
    HelpFile = file;
    HelpContext = context;
  }
  std::string Mode;
  std::string HelpFile;
  int HelpContext = 0;
};

// "category: form, form" for every category, in the tree's order.
std::vector<std::string> Categories(VFormTree* tree) {
  std::vector<std::string> out;
  TTreeNode* forms = tree->Forms.GetNode();
  // The categories are the children of the "Forms" node and the forms are one level below them. A
  // tree without that node gives an empty result.
  for (TTreeNode* c = forms ? forms->FirstChild : nullptr; c; c = c->NextSibling) {
    std::string line = std::string(c->Item->Text) + ":";
    for (TTreeNode* f = c->FirstChild; f; f = f->NextSibling) line += std::string(" ") + f->Item->Text;
    out.push_back(line);
  }
  return out;
}

// Looks through the visible rows only, so -1 can also mean that the form is there but its category
// is closed. The first row with exactly this text wins.
int RowOfText(VFormTree* tree, const char* text) {
  for (int r = 0; r < tree->GetCount(); ++r)
    if (std::string(tree->GetNode(r)->Item->Text) == text) return r;
  return -1;
}

// Gives a screen point just inside the row's text area, past the indent of its level. With an
// indent of 16, a row of level 2 is hit 16 * 2 + 6 = 38 pixels from the left edge.
POINT OnRow(VFormTree* tree, int row) {
  TRect r;
  tree->GetItemRect(row, r);
  TPoint p(r.left + tree->GetIndent() * tree->GetNode(row)->Level + 6, r.top + r.Height() / 2);
  tree->ClientToScreen(p);
  return p;
}

void DoubleClick(POINT p) {
  ClickAt(p);
  ClickAt(p);
}

class TBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The application object is made once and not deleted here, so other suites in the same
    // program can go on using it.
    if (!GetApplicationObject()) new TApplication("panekit_designer_test");
  }
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    std::remove(kPath);
    // The open flags belong to the process and would otherwise carry over from the test before.
    for (int i = 0; i < 4; ++i) VFormCategoryOpen()[i] = 0;
  }
  void TearDown() override {
    DELETEGLOBAL();
    std::remove(kPath);
  }
  // The caller owns the form; Add below takes it over and deletes it. The page gets a size so that
  // the preview has something to show.
  static VFormInfo* NewForm(const char* name, uint16_t state, uint16_t flags) {
    auto* form = new VFormInfo;
    form->Name = name;
    form->Description = (std::string("about ") + name).c_str();
    form->State = state;
    form->Flags = flags;
    form->Page(0)->Size = VPoint(200, 150);
    return form;
  }
  // Forms stored in this order: Q1 (query), W1, R1 (released), RQ1 (released query), W2,
  // with a damaged form and an object of another class among them.
  void MakeStorage(bool withMain = true) {
    ADWH dwh(kPath);
    // Open answers 0 on success, while AddStorage answers 0 on failure.
    ASSERT_EQ(dwh.Open(""), 0);
    if (withMain) {
      ASSERT_NE(dwh.AddStorage("Main"), 0);
      ADataStorage* main = dwh.GetStorage("Main");
      ASSERT_NE(main, nullptr);
      Add(main, NewForm("Q1", 0, kFormQuery), 0);
      // W1 and W2 differ only in their user flags, which lets a later test see whether the grants
      // come back with the form.
      W1 = Add(main, NewForm("W1", 0, 0), kGrantAll);
      AObjectPack damaged;
      // The class id says form but only three bytes follow, so the object is taken for a form and
      // then fails to load.
      damaged.SetPackClassId(kIdFormInfo);
      damaged.Write("\x4F\x46\x05", 3);
      ASSERT_GT(main->AddObjectPack(&damaged), 0);
      Add(main, NewForm("R1", kStateReleased, 0), 0);
      // A sound object of another class, which the browser must report and pass over.
      VRoutePoint other("field");
      ASSERT_GT(main->AddAObject(&other), 0);
      Add(main, NewForm("RQ1", kStateReleased, kFormQuery), 0);
      W2 = Add(main, NewForm("W2", 0, 0), 0);
    } else {
      ASSERT_NE(dwh.AddStorage("Other"), 0);
    }
    // Closed before returning, since the dialog reaches the file through a storage object of its
    // own.
    dwh.Close();
  }
  // Stores the form and deletes it, so the caller's pointer is dead afterwards and only the id
  // remains. The user flags are not part of the form; they are set separately under that id.
  long Add(ADataStorage* main, VFormInfo* form, long userFlags) {
    const long id = main->AddAObject(form);
    delete form;
    EXPECT_GT(id, 0);
    main->SetObjectUserFlags(id, userFlags);
    return id;
  }
  // Counts stored objects of whatever class, not tree rows. The answer is -1 when the file cannot
  // be opened and 0 when it has no "Main".
  long CountInMain() {
    ADWH dwh(kPath);
    if (dwh.Open("")) return -1;
    long n = 0;
    if (ADataStorage* main = dwh.GetStorage("Main"))
      for (AStorageIterator it(main); it; it.Next()) ++n;
    dwh.Close();
    return n;
  }
  // Answers the two read-error boxes of a fill with OK, counting them.
  std::vector<TModalSteps::Step> ReadErrors() {
    TModalSteps::Step ok = [this](HWND box) {
      // A box with another caption is still answered, so the run goes on, but the count then comes
      // out short.
      if (TModalSteps::Caption(box) == kErrorCaption) ++ErrorBoxes;
      Press(box, IDOK);
    };
    return {ok, ok};
  }
  // Runs the browser on the test storage with the steps after the fill's two boxes.
  int Run(std::string mode, std::vector<std::function<void(TTestBrowser&)>> steps) {
    ADWH storage(kPath);
    TTestBrowser dialog(&Result, &storage, std::move(mode));
    std::vector<TModalSteps::Step> all = ReadErrors();
    // Each step is copied into its wrapper, since the loop variable is gone by the time the dialog
    // runs it.
    for (auto& s : steps) all.push_back([&dialog, s](HWND) { s(dialog); });
    TModalSteps driver(all);
    const int answer = dialog.Execute();
    EXPECT_EQ(driver.Left(), 0u);
    return answer;
  }

  ACapturePlatform Quiet;  // the data model's boxes about the damaged form
  // The dialog writes the chosen form here through the pointer it was given. The test owns that
  // form and deletes it.
  VFormInfo* Result = nullptr;
  long W1 = 0, W2 = 0;
  int ErrorBoxes = 0;
};

TEST_F(TBrowserTest, CategoriesByFlagsDesignerAndServerModeInStorageOrder) {
  MakeStorage();
  // Designer mode puts unreleased items under the work captions, the user's mode under the
  // standard ones. A user without an active server sees no queries at all, released or not.
  struct Case {
    int designer;
    const char* mode;
    std::vector<std::string> categories;
  };
  // The store lists its newest object first: W2, RQ1, the route point, R1, the damaged
  // form, W1, Q1; categories follow their first form met.
  const Case cases[] = {
      {1, kNone,
       {std::string(kWorkForms) + ": W2 W1", std::string(kReleasedQueriesTitle) + ": RQ1",
        std::string(kReleasedFormsTitle) + ": R1", std::string(kWorkQueries) + ": Q1"}},
      {0, kNone, {std::string(kStandardForms) + ": W2 W1", std::string(kReleasedFormsTitle) + ": R1"}},
      {0, kActive,
       {std::string(kStandardForms) + ": W2 W1", std::string(kReleasedQueriesTitle) + ": RQ1",
        std::string(kReleasedFormsTitle) + ": R1", std::string(kStandardQueries) + ": Q1"}},
  };
  for (const Case& c : cases) {
    GETGLOBAL()->DesignerMode = int16_t(c.designer);
    // The counter adds up over fills, so each case starts again from 0.
    ErrorBoxes = 0;
    std::vector<std::string> seen;
    std::vector<std::string> rows;
    EXPECT_EQ(Run(c.mode, {[&](TTestBrowser& d) {
                seen = Categories(d.Tree);
                for (int r = 0; r < d.Tree->GetCount(); ++r) rows.push_back(d.Tree->GetNode(r)->Item->Text);
                d.CmCancel();
              }}),
              IDCANCEL);
    EXPECT_EQ(seen, c.categories) << c.designer << " " << c.mode;
    EXPECT_EQ(ErrorBoxes, 2);  // the damaged form and the object of another class
    // "Формы" opens; the categories stay closed until remembered open.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], kForms);
    // One row for the root and one for each closed category: 5, 3 and 5 rows in the three cases.
    EXPECT_EQ(rows.size(), c.categories.size() + 1);
  }
  // Cancelling leaves the caller's pointer as it was.
  EXPECT_EQ(Result, nullptr);
}

TEST_F(TBrowserTest, OpeningStateIsRememberedAcrossRuns) {
  MakeStorage();
  GETGLOBAL()->DesignerMode = 1;
  Run(kNone, {[](TTestBrowser& d) {
    // A double click on a category opens it and leaves the dialog open.
    const int row = RowOfText(d.Tree, kReleasedFormsTitle);
    ASSERT_GE(row, 0);
    ::SetForegroundWindow(d.HWindow);
    DoubleClick(OnRow(d.Tree, row));
    EXPECT_TRUE(d.Tree->Categories[kReleasedForms].GetNode()->Expanded);
    EXPECT_TRUE(d.IsWindow());
    d.CmCancel();
  }});
  // The flag survives although the dialog was cancelled.
  EXPECT_EQ(VFormCategoryOpen()[kReleasedForms], 1);
  std::vector<int> open;
  Run(kNone, {[&](TTestBrowser& d) {
    for (const TTreeLink& c : d.Tree->Categories) open.push_back(c.GetNode()->Expanded);
    // R1 is visible because its category opened by itself; W1 is in the tree too, but under a
    // closed category.
    EXPECT_GE(RowOfText(d.Tree, "R1"), 0);
    EXPECT_LT(RowOfText(d.Tree, "W1"), 0);
    d.CmCancel();
  }});
  // The flags are in category order, and only kReleasedForms was opened in the first run.
  EXPECT_EQ(open, (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(TBrowserTest, ChoosingShowsThePreviewAndReturnsANewFormWithItsGrants) {
  MakeStorage();
  GETGLOBAL()->DesignerMode = 1;
  // Opened beforehand, or W1 would have no visible row to select or click.
  VFormCategoryOpen()[kNotReleasedForms] = 1;
  std::string description;
  COLORREF inside = 0;
  std::string helpFile;
  int helpContext = 0;
  EXPECT_EQ(Run(kNone, {[&](TTestBrowser& d) {
              const int row = RowOfText(d.Tree, "W1");
              ASSERT_GE(row, 0);
              d.Tree->SetSelIndex(row);
              // Called by hand after the selection is set from code; the id, the description and
              // the preview are checked only after it.
              d.SelChange();
              EXPECT_EQ(d.CurrentFormId(), uint32_t(W1));
              description = d.Description->GetText();
              TMemoryDC memory;
              memory.SelectObject(*d.Preview);
              // The middle pixel is compared below with the button face colour, which tells a
              // drawn page from an empty preview.
              inside = ::GetPixel(memory, d.Preview->Width() / 2, d.Preview->Height() / 2);
              d.CmHelp();
              helpFile = d.HelpFile;
              helpContext = d.HelpContext;
              ::SetForegroundWindow(d.HWindow);
              // Unlike on a category, a double click on a form closes the dialog with OK, so
              // whatever the test needs from the open dialog is read before this.
              DoubleClick(OnRow(d.Tree, row));
            }}),
            IDOK);
  EXPECT_EQ(description, "about W1");
  EXPECT_NE(inside, ::GetSysColor(COLOR_BTNFACE));  // the page's picture
  EXPECT_EQ(helpContext, 57);
  EXPECT_FALSE(helpFile.empty());
  ASSERT_NE(Result, nullptr);
  EXPECT_STREQ(Result->Name.Val(), "W1");
  // The flags stored beside W1 arrive as the new form's grants.
  EXPECT_EQ(Result->GetScriptGrants(), unsigned(kGrantAll));
  delete Result;
  // Cleared so that the second run starts without a result.
  Result = nullptr;

  // A form stored without the grant word gets none; choosing "Формы" does nothing.
  EXPECT_EQ(Run(kNone, {[&](TTestBrowser& d) {
              d.Tree->SetSelIndex(0);
              d.CmOk();
              EXPECT_TRUE(d.IsWindow());
              d.Tree->SetSelIndex(RowOfText(d.Tree, "W2"));
              d.CmOk();
            }}),
            IDOK);
  ASSERT_NE(Result, nullptr);
  EXPECT_STREQ(Result->Name.Val(), "W2");
  EXPECT_EQ(Result->GetScriptGrants(), 0u);
  delete Result;
  Result = nullptr;
}

TEST_F(TBrowserTest, DeleteAnsweredNoAndYesAndTriedOnACategory) {
  MakeStorage();
  GETGLOBAL()->DesignerMode = 1;
  VFormCategoryOpen()[kNotReleasedForms] = 1;
  const long before = CountInMain();
  std::vector<std::string> captions;
  auto answer = [&](int id) {
    // The id is copied because the returned step outlives this call; the captions are collected in
    // the test's own list.
    return [&captions, id](HWND box) {
      captions.push_back(TModalSteps::Caption(box));
      Press(box, id);
    };
  };
  ADWH storage(kPath);
  TTestBrowser dialog(&Result, &storage, kNone);
  std::vector<TModalSteps::Step> steps = ReadErrors();
  steps.push_back([&](HWND) {
    dialog.Tree->SetSelIndex(RowOfText(dialog.Tree, kWorkForms));
    dialog.CmDelete();  // a category: no question
    dialog.Tree->SetSelIndex(RowOfText(dialog.Tree, "W1"));
    // The question is modal, so this call waits while the next step answers it.
    dialog.CmDelete();
  });
  steps.push_back(answer(IDNO));
  steps.push_back([&](HWND) {
    EXPECT_GE(RowOfText(dialog.Tree, "W1"), 0);
    // After the answer No the same form is still selected and can be deleted without choosing it
    // again.
    dialog.CmDelete();
  });
  steps.push_back(answer(IDYES));
  // After Yes the tree is filled again, and the two unreadable objects raise their boxes once
  // more.
  steps.push_back(ReadErrors()[0]);
  steps.push_back(ReadErrors()[0]);
  steps.push_back([&](HWND) {
    EXPECT_LT(RowOfText(dialog.Tree, "W1"), 0);
    EXPECT_GE(RowOfText(dialog.Tree, "W2"), 0);
    EXPECT_TRUE(dialog.Tree->Categories[kNotReleasedForms].GetNode()->Expanded);  // still open
    dialog.CmCancel();
  });
  TModalSteps driver(steps);
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(driver.Left(), 0u);
  // Two questions for three calls: the category raised none.
  EXPECT_EQ(captions, (std::vector<std::string>{kAttention, kAttention}));
  // Exactly one object has left the file, so the answer No and the category deleted nothing.
  EXPECT_EQ(CountInMain(), before - 1);
}

TEST_F(TBrowserTest, AFormThatCannotBeHadKeepsTheDialogOpen) {
  MakeStorage();
  GETGLOBAL()->DesignerMode = 1;
  VFormCategoryOpen()[kNotReleasedForms] = 1;
  ADWH storage(kPath);
  TTestBrowser dialog(&Result, &storage, kNone);
  std::vector<TModalSteps::Step> steps = ReadErrors();
  steps.push_back([&](HWND) {
    dialog.Tree->SetSelIndex(RowOfText(dialog.Tree, "W1"));
    std::remove(kPath);  // the storage is gone behind the dialog's back
    // The tree still shows W1 from the earlier fill, but the form itself is fetched only now, and
    // that fails.
    dialog.CmOk();
  });
  steps.push_back([&](HWND box) {
    EXPECT_EQ(TModalSteps::Caption(box), kErrorCaption);
    Press(box, IDOK);
  });
  steps.push_back([&](HWND) {
    EXPECT_TRUE(dialog.IsWindow());
    // The failed read must not leave a half-made form behind.
    EXPECT_EQ(Result, nullptr);
    dialog.CmCancel();
  });
  TModalSteps driver(steps);
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(Result, nullptr);
}

TEST_F(TBrowserTest, AStorageWithoutMainShowsFormsAlone) {
  MakeStorage(false);
  ADWH storage(kPath);
  TTestBrowser dialog(&Result, &storage, kNone);
  std::vector<std::string> rows;
  // There is nothing to read, so no error boxes come before this step.
  TModalSteps driver({[&](HWND) {
    for (int r = 0; r < dialog.Tree->GetCount(); ++r) rows.push_back(dialog.Tree->GetNode(r)->Item->Text);
    dialog.Tree->SetSelIndex(0);
    dialog.CmOk();  // nothing to choose
    EXPECT_TRUE(dialog.IsWindow());
    dialog.CmCancel();
  }});
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(rows, std::vector<std::string>{kForms});
}

TEST_F(TBrowserTest, GetMeFormPleaseHandsOverTheChosenForm) {
  MakeStorage();
  GETGLOBAL()->DesignerMode = 1;
  VFormCategoryOpen()[kReleasedForms] = 1;
  std::vector<TModalSteps::Step> steps = ReadErrors();
  steps.push_back([](HWND dialog) {
    // The function builds its own dialog, so the step has only a window handle and gets the
    // browser object from it. The cast fails if another window came up.
    auto* browser = dynamic_cast<VDlgDBFormList*>(TWindow::GetWindowPtr(dialog));
    ASSERT_NE(browser, nullptr);
    browser->Tree->SetSelIndex(RowOfText(browser->Tree, "R1"));
    Press(dialog, IDOK);
  });
  VFormInfo* form = nullptr;
  {
    // The inner block ends this driver before the second one is made below.
    TModalSteps driver(steps);
    form = GETMEFORMPLEASE(nullptr, kPath);
  }
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->Name.Val(), "R1");
  // The form handed over belongs to the caller.
  delete form;
  steps = ReadErrors();
  steps.push_back([](HWND dialog) { Press(dialog, IDCANCEL); });
  TModalSteps driver(steps);
  // A cancelled dialog answers null.
  EXPECT_EQ(GETMEFORMPLEASE(nullptr, kPath), nullptr);
}

TEST_F(TBrowserTest, ThousandsOfFormsAndNamesOfAnyLength) {
  {
    ADWH dwh(kPath);
    ASSERT_EQ(dwh.Open(""), 0);
    ASSERT_NE(dwh.AddStorage("Main"), 0);
    ADataStorage* main = dwh.GetStorage("Main");
    // Stored first and therefore listed last, as the newest object comes first.
    Add(main, NewForm(std::string(1000, 'n').c_str(), 0, 0), 0);
    for (int i = 0; i < 1000; ++i) Add(main, NewForm(("F" + std::to_string(i)).c_str(), 0, 0), 0);
    dwh.Close();
  }
  GETGLOBAL()->DesignerMode = 1;
  VFormCategoryOpen()[kNotReleasedForms] = 1;
  ADWH storage(kPath);
  TTestBrowser dialog(&Result, &storage, kNone);
  size_t count = 0, longest = 0;
  std::string first, last;
  TModalSteps driver({[&](HWND) {
    TTreeNode* category = dialog.Tree->Categories[kNotReleasedForms].GetNode();
    first = category->FirstChild->Item->Text;
    for (TTreeNode* f = category->FirstChild; f; f = f->NextSibling) {
      ++count;
      longest = std::max(longest, std::strlen(f->Item->Text));
      last = f->Item->Text;
    }
    // The root, one category and the 1001 forms under it: 1003 visible rows.
    EXPECT_EQ(dialog.Tree->GetCount(), 1003);
    dialog.CmCancel();
  }});
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(count, 1001u);
  // A name of 1000 characters is cut to 254 in the tree, while the form still gets its row.
  EXPECT_EQ(longest, 254u);
  EXPECT_EQ(first, "F999");
  EXPECT_EQ(last, std::string(254, 'n'));
}

}  // namespace
