// The database over the shell's host with real windows: the password change and the
// login of a protected file through pwdkit's prompts, the route rule's box, the box of a
// damaged tree, and a series from the form chooser and the input box, each answered as a
// user would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "a_file16.h"
#include "basrun.h"
#include "docs_fixture.h"
#include "iconman.h"
#include "pwdkit_ids.h"
#include "trouble.h"
#include "vdlgformlist.h"
#include "wintext.h"

namespace {

// The enabled visible dialog of this thread: a prompt or a box.
HWND ActiveBox() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        ::GetClassNameW(h, cls, 16);
        if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
          *reinterpret_cast<HWND*>(p) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

using Action = std::function<void(HWND)>;
std::vector<Action> script;
size_t next = 0;
std::vector<std::string> said;  // the texts of the boxes answered
std::vector<std::string> captions;

// Plays one action a tick on the active box, from inside its modal loop.
void Play(std::vector<Action> actions) {
  script = std::move(actions);
  next = 0;
  said.clear();
  captions.clear();
  ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = ActiveBox();
    if (!box) return;
    if (next >= script.size()) {
      ::KillTimer(nullptr, id);
      return;
    }
    script[next++](box);
  });
}

void Press(HWND box, int id) {
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(box, id)));
}

Action Type(std::vector<std::pair<int, std::string>> edits) {
  return [edits](HWND box) {
    for (const auto& [id, text] : edits) win::SetText(::GetDlgItem(box, id), text);
    Press(box, IDOK);
  };
}

// Notes the caption and the longest text of the box (a static text, or the mark-up view
// of notekit's boxes) and presses the button.
Action Answer(int button = IDOK) {
  return [button](HWND box) {
    std::string text;
    for (const wchar_t* cls : {L"Static", L"NotekitMarkupView"})
      for (HWND h = ::FindWindowExW(box, nullptr, cls, nullptr); h;
           h = ::FindWindowExW(box, h, cls, nullptr))
        if (win::GetText(h).size() > text.size()) text = win::GetText(h);
    said.push_back(text);
    captions.push_back(win::GetText(box));
    Press(box, button);
  };
}

// Presses Yes on every box of this thread that offers it, until stopped.
std::vector<std::string> yesSaid;
UINT_PTR yesTimer = 0;
void AnswerYes() {
  yesSaid.clear();
  yesTimer = ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM) -> BOOL {
          HWND yes = ::GetDlgItem(h, IDYES);
          if (!yes || !::IsWindowVisible(h)) return TRUE;
          std::string text;
          for (HWND t = ::FindWindowExW(h, nullptr, L"Static", nullptr); t;
               t = ::FindWindowExW(h, t, L"Static", nullptr))
            if (win::GetText(t).size() > text.size()) text = win::GetText(t);
          yesSaid.push_back(text);
          Press(h, IDYES);
          return FALSE;
        },
        0);
  });
}

}  // namespace

class ShellHostTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    IconMan = new CIconMan;
    shell.reset(MakeShellDocHost());
    DocHost = shell.get();
  }
  void TearDown() override {
    CloseBase();
    DocHost = &host;
    shell.reset();
    delete IconMan;
    IconMan = nullptr;
    DocsTest::TearDown();
  }
  std::unique_ptr<CDocHost> shell;
};

TEST_F(ShellHostTest, PasswordChangeAndLoginThroughThePrompts) {
  OpenBase();
  Add(Work(), "secret");
  Play({Type({{kPwdNew, "tiger"}, {kPwdConfirm, "tiger"}})});
  EXPECT_NE(DBMan->SetPassword(), 0);
  EXPECT_TRUE(DBMan->IsEnciphered());
  PlaceTree.SaveFolderTree();
  CloseBase();

  DBMan = new CDBMan;
  EXPECT_FALSE(DBMan->File->IsOpen());
  Play({Type({{kPwdEdit, "lion"}}), Answer(), Type({{kPwdEdit, "tiger"}})});
  EXPECT_NE(DBMan->Login(), 0);
  EXPECT_EQ(said.size(), 1u) << "one wrong try";
  ASSERT_TRUE(DBMan->File->IsOpen());
  PlaceTree.BuildSystemFolders();
  EXPECT_NE(PlaceTree.FindDocumentByName("secret"), nullptr);
  CloseBase();

  DBMan = new CDBMan;
  Play({[](HWND box) { Press(box, IDCANCEL); }});
  EXPECT_EQ(DBMan->Login(), 0);
  EXPECT_FALSE(DBMan->File->IsOpen());
}

TEST_F(ShellHostTest, RoutedDocumentRenameShowsTheStopBox) {
  OpenBase();
  CDocument* place = Add(Work(), "routed");
  {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(place, 1));
    document->AddEvent(new VDocStoryEvent);
    place->ObjectId = uint32_t(DBMan->ReplaceObject(Work()->GetStorage(), place->ObjectId, document.get()));
  }
  place->Name = "renamed";
  Play({Answer()});
  EXPECT_EQ(DBMan->StoreDocumentTitle(place, nullptr), 0);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], std::string(kRoutedStart) + kRoutedName + kRoutedEnd);
  EXPECT_EQ(captions[0], kAttentionMark);
  EXPECT_EQ(std::string(place->Name.Val()), "routed");
}

TEST_F(ShellHostTest, DamagedTreeShowsItsBoxAndIsRebuilt) {
  OpenBase();
  auto* mine = new CFolder("Projects", Work());
  Work()->SubFolders.Add(mine);
  Add(mine, "plan");
  PlaceTree.SaveFolderTree();
  ADataStorage* root = DBMan->SystemStorage;
  AObjectPack junk;
  junk.SetPackClassId(kIdMainFolder);
  junk.Write("\x01\x00", 2);
  ASSERT_EQ(root->DeleteObject(root->FindObjectId(kIdMainFolder)), 0);
  ASSERT_NE(root->AddObjectPack(&junk), 0);
  CloseBase();
  Play({Answer()});
  OpenBase();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], std::string(kTreeDamaged).substr(0, said[0].size()));
  CFolder* found = PlaceTree.FindFolderByName("Projects");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Names(found), std::vector<std::string>{"plan"});
}

TEST_F(ShellHostTest, RestoreAfterAnUnfinishedSession) {
  OpenBase();
  Add(Work(), "b");
  Add(Work(), "a");
  Drop(Work(), 0);  // "a" has lost its place
  PlaceTree.MakeHiWay();
  ASSERT_TRUE(PutBytes(forms + kLockFileName, Pattern(kLockRecordSize)));
  AnswerYes();
  TroubleLock = new Trouble;  // the lock of a session that did not end: Yes asks for the test
  ASSERT_EQ(TroubleLock->WasNotClosed(), 1);
  DBMan->Restore(1);
  DBMan->Restore(2);
  EXPECT_EQ(Names(Work()), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(yesSaid.size(), 2u);
  EXPECT_EQ(yesSaid[1], kCheckQuestion);
  ::KillTimer(nullptr, yesTimer);
  Trouble::Release();
}

namespace {

// The visible enabled top window of this thread with a child of the class, or null.
HWND WindowWithChild(const wchar_t* childClass) {
  struct Search {
    const wchar_t* cls;
    HWND found;
  } search{childClass, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (!::IsWindowVisible(h) || !::IsWindowEnabled(h)) return TRUE;
        if (!::FindWindowExW(h, nullptr, s->cls, nullptr)) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Chooses the form of that name in the form chooser, then types the name into the input
// box and presses OK; the caption and starting text of the input box are noted.
std::string formToChoose, nameToType, inputCaption, inputStart;
int chooserSeen = 0;
void ChooseAndName() {
  chooserSeen = 0;
  inputCaption.clear();
  inputStart.clear();
  ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND input = WindowWithChild(L"NotekitMarkupView")) {
      HWND edit = ::FindWindowExW(input, nullptr, L"Edit", nullptr);
      if (!edit) return;
      inputCaption = win::GetText(input);
      inputStart = win::GetText(edit);
      win::SetText(edit, nameToType);
      ::KillTimer(nullptr, id);
      Press(input, IDOK);
      return;
    }
    HWND box = ActiveBox();
    auto* chooser = box ? dynamic_cast<VDlgDBFormList*>(TWindow::GetWindowPtr(box)) : nullptr;
    if (!chooser || chooserSeen) return;
    for (int r = 0; r < chooser->Tree->GetCount(); ++r)
      if (std::string(chooser->Tree->GetNode(r)->Item->Text) == formToChoose) {
        chooser->Tree->SetSelIndex(r);
        ++chooserSeen;
        Press(box, IDOK);
      }
  });
}

}  // namespace

// The form library "TEMPLATE.DWH" through the real chooser and input box: the chosen
// form's grants reach every document of the series.
TEST_F(ShellHostTest, SeriesFromTheChooserAndTheInputBox) {
  settings->TemplatePath = "docwork\\template\\";
  std::filesystem::create_directories(NativePath("docwork\\template"));
  {
    ADWH library("docwork\\template\\TEMPLATE.DWH");
    ASSERT_EQ(library.Open(""), 0);
    ASSERT_NE(library.AddStorage("Main"), 0);
    ADataStorage* main = library.GetStorage("Main");
    VFormInfo form;
    form.Name = "Ticket";
    form.State = kStateReleased;
    const long id = main->AddAObject(&form);
    ASSERT_GT(id, 0);
    main->SetObjectUserFlags(id, kGrantFiles);
    library.Close();
  }
  VFormCategoryOpen()[kReleasedForms] = 1;
  OpenBase();
  formToChoose = "Ticket";
  nameToType = "T";
  ChooseAndName();
  CDocument* last = DBMan->CreateFromForm(Work(), 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(chooserSeen, 1);
  EXPECT_EQ(inputCaption, kCreateCaption);
  EXPECT_EQ(inputStart, "Ticket");
  EXPECT_EQ(std::string(last->Name.Val()), "T   1");
  EXPECT_EQ(std::string(Work()->Document(1)->Name.Val()), "T   0");
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(Work()->Document(i), 1));
    EXPECT_EQ(stored->Form->GetScriptGrants(), unsigned(kGrantFiles));
  }
  EXPECT_TRUE(AFile16::FileExists((temp + kLastFormFile).c_str()));
}
