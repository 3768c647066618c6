// The designer view inside the rulers window of a test frame: construction on a form file
// or a form, the frame's caption, the rulers that follow the canvas's mouse, scrolling and
// refresh, the question before closing, storing into a test forms storage, the author's
// road from the mouse tools to a document, debugging, and the mail roads beside a second
// workstation.
#include "vformview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "basrun.h"
#include "bookfixture.h"
#include "designer_fixture.h"
#include "dialog_driver.h"
#include "dialogdriver.h"
#include "dmfile.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "owl_test_util.h"
#include "panehandles.h"
#include "peer_fixture.h"
#include "platform_faults.h"
#include "postkit.h"
#include "q7adrdlg.h"
#include "q7session.h"
#include "vdocview.h"
#include "vframe.h"
#include "vrulerswin.h"
#include "vdoc.h"
#include "vservermsg.h"
#include "wintext.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFormPrefix[] = "\xD4\xEE\xF0\xEC\xE0: ";                 // "Форма: "
constexpr char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";  // "Предупреждение"
constexpr char kMessageCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";  // "Сообщение"
constexpr char kDebuggerTitle[] = "\xCE\xF2\xEB\xE0\xE4\xF7\xE8\xEA \xF4\xEE\xF0\xEC";  // "Отладчик форм"
constexpr char kNameCaption[] = "\xC8\xEC\xFF \xF4\xEE\xF0\xEC\xFB";     // "Имя формы"

// A box's caption is recorded, then the button is pressed.
struct TSeen {
  std::vector<std::string> captions;
  TModalSteps::Step Answer(int button) {
    return [this, button](HWND box) {
      captions.push_back(TModalSteps::Caption(box));
      Press(box, button);
    };
  }
  TModalSteps::Step Type(const char* text) {
    return [this, text](HWND dialog) {
      captions.push_back(TModalSteps::Caption(dialog));
      ::SetWindowTextW(::FindWindowExW(dialog, nullptr, L"EDIT", nullptr), win::Wide(text).c_str());
      Press(dialog, IDOK);
    };
  }
};

// A frame that counts the closes it is asked for and stays open.
class TDesignerFrame : public TFrameWindow {
 public:
  TDesignerFrame() : TFrameWindow(nullptr, "designer") {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    Attr.X = 10, Attr.Y = 10, Attr.W = 640, Attr.H = 520;
  }
  LRESULT WindowProc(uint msg, WPARAM w, LPARAM l) override {
    if (msg == WM_CLOSE) {
      ++Closes;
      return 0;
    }
    return TFrameWindow::WindowProc(msg, w, l);
  }
  int Closes = 0;
};

class FormViewTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Work = fs::current_path() / "formview";
    fs::remove_all(Work);
    fs::create_directories(Work);
    Frame = new TDesignerFrame;
    ASSERT_TRUE(Frame->Create());
  }
  void TearDown() override {
    SETFORMSDWH(nullptr);
    delete Frame;
    Store.reset();
    DesignerTest::TearDown();
    fs::remove_all(Work);
  }
  // The rulers window as the frame's client, with the designer view inside it.
  VFormView* Open(VRulersWindow* rulers) {
    Rulers = rulers;
    Rulers->Attr.X = 0, Rulers->Attr.Y = 0, Rulers->Attr.W = 600, Rulers->Attr.H = 460;
    EXPECT_TRUE(Rulers->Create());
    PumpPending();
    return dynamic_cast<VFormView*>(Rulers->View);
  }
  VFormView* OpenForm(VFormInfo* form) { return Open(new VRulersWindow(Frame, form)); }
  std::string FramePath(const char* name) const { return (Work / name).string(); }
  static VFormInfo* Named(const char* name, int pages = 1) {
    VFormInfo* form = Form(pages);
    form->Name = name;
    form->Page(0)->Elements.Add(Edit("E1", 20, 20, 80, 20));
    return form;
  }
  void WriteForm(VFormInfo* form, const std::string& path) {
    AMemPack pack;
    form->Pack(&pack);
    ASSERT_TRUE(dm::SaveRecordFile(path.c_str(), pack));
  }
  // A forms storage in the test's folder, set as the process's.
  void MakeStore(bool withMain = true) {
    Store = std::make_unique<ADWH>(FramePath("forms.dwh").c_str());
    if (withMain) {
      ASSERT_EQ(Store->Open(""), 0);
      ASSERT_NE(Store->AddStorage("Main"), 0);
      Store->Close();
    }
    SETFORMSDWH(Store.get());
  }
  long StoreForm(VFormInfo* form) {
    EXPECT_EQ(Store->Open(""), 0);
    const long id = Store->GetStorage("Main")->AddAObject(form);
    Store->Close();
    delete form;
    return id;
  }
  struct TStored {
    std::string name;
    long flags;
    int pages;
    bool operator==(const TStored& o) const { return name == o.name && flags == o.flags && pages == o.pages; }
  };
  // Names, user flags and page counts of the stored forms, newest first.
  std::vector<TStored> Stored() {
    std::vector<TStored> out;
    EXPECT_EQ(Store->Open(""), 0);
    if (ADataStorage* main = Store->GetStorage("Main"))
      for (AStorageIterator it(main); it; it.Next()) {
        std::unique_ptr<AObject> object(main->GetAObject(it.Current()));
        auto* form = dynamic_cast<VFormInfo*>(object.get());
        out.push_back({form ? form->Name.Val() : "?", it.CurrentUserFlags(), form ? form->PageCount() : 0});
      }
    Store->Close();
    return out;
  }
  void Run(const TSeen&, std::vector<TModalSteps::Step> steps, const std::function<void()>& code) {
    WithDialogs(std::move(steps), code);
    PumpPending();
  }
  void Send(VFormView* view, int id) {
    view->SendMessage(WM_COMMAND, id, 0);
    PumpPending();
  }
  // The file-save dialog answered with the path while the command runs.
  // An existing file's overwrite question is answered Yes.
  void SaveAs(VFormView* view, int id, const std::string& path) {
    const bool exists = fs::exists(path);
    std::vector<dlgtest::TStep> steps = {[&](HWND d) {
      if (!::IsWindowVisible(d)) return false;
      ::SetDlgItemTextW(d, 0x47C, win::Wide(path).c_str());
      ::SetDlgItemTextW(d, 0x480, win::Wide(path).c_str());
      ClickButton(d, IDOK);
      return true;
    }};
    if (exists)
      steps.push_back([](HWND d) {
        HWND box = dlgtest::BoxOver(d);
        if (!box) return false;
        ::PostMessageW(box, WM_COMMAND, IDYES, 0);
        return true;
      });
    dlgtest::TDialogDriver driver(steps);
    Send(view, id);
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::string Caption(TWindow* w) {
    wchar_t text[256] = {};
    ::GetWindowTextW(w->HWindow, text, 256);
    return win::Narrow(text);
  }

  fs::path Work;
  TDesignerFrame* Frame = nullptr;
  VRulersWindow* Rulers = nullptr;
  std::unique_ptr<ADWH> Store;
};

TEST_F(FormViewTest, ConstructorsTakeTheFileOrStartEmpty) {
  const std::string good = FramePath("good.frm"), broken = FramePath("broken.frm");
  std::unique_ptr<VFormInfo> source(Named("Anketa", 2));
  WriteForm(source.get(), good);
  ASSERT_TRUE(dm::WriteWholeFile(broken.c_str(), "\x4F\x46\x05", 3));
  struct Case {
    const char* path;
    const char* fileName;
    const char* formName;
    int pages;
    bool box;
  } cases[] = {{good.c_str(), good.c_str(), "Anketa", 2, false},
               {nullptr, "noname.frm", "", 1, false},
               {broken.c_str(), broken.c_str(), "", 1, true}};
  for (const Case& c : cases) {
    Quiet.boxes.clear();
    VFormView* view = Open(new VRulersWindow(Frame, c.path));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view->FileName.Val()), c.fileName);
    EXPECT_EQ(std::string(view->Canvas->Form->Name.Val()), c.formName);
    EXPECT_EQ(view->Canvas->Form->PageCount(), c.pages);
    EXPECT_EQ(!Quiet.boxes.empty(), c.box) << "the data model names a file that holds no whole form";
    EXPECT_EQ(view->ViewKind(), kViewDesigner);
    EXPECT_EQ(view->Canvas->ViewKind(), kViewDesigner);
    EXPECT_EQ(view->Margin, 20);
    EXPECT_EQ(view->FrameScrolls, 0);
    EXPECT_TRUE(view->Scroller != nullptr);
    EXPECT_EQ(view->Canvas->OwnsForm, 1);
    EXPECT_EQ(::GetFocus(), view->Canvas->HWindow);
    wchar_t cls[32] = {};
    ::GetClassNameW(view->HWindow, cls, 32);
    EXPECT_EQ(std::wstring(cls), L"VFormView");
    delete Rulers;
    PumpPending();
  }
}

TEST_F(FormViewTest, CaptionNamesTheFormOnTheFrame) {
  VFormView* view = OpenForm(Named("Anketa"));
  view->SetFormCaption("Anketa");
  EXPECT_EQ(Caption(Frame), std::string(kFormPrefix) + "Anketa");
}

// The canvas's mouse moves reach the rulers through the view; a view in a plain window
// has no rulers to mark.
TEST_F(FormViewTest, MouseMovesOnTheCanvasMarkTheRulers) {
  Settings->ShowRulers = 1;
  VFormView* view = OpenForm(Named("Anketa"));
  for (const VPoint& p : {VPoint(30, 40), VPoint(120, 7)}) {
    view->Canvas->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(Rulers->CursorPos.x, p.x);
    EXPECT_EQ(Rulers->CursorPos.y, p.y);
  }
  auto* alone = new VFormView(Frame, Named("B"), 0);
  ASSERT_TRUE(alone->Create());
  alone->Canvas->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Rulers->CursorPos.x, 120);
  alone->SetFormCaption("B");
  EXPECT_EQ(Caption(Frame), std::string(kFormPrefix) + "B");
}

TEST_F(FormViewTest, CloseAsksOnlyForAModifiedFormAndSavesOnYes) {
  MakeStore();
  VFormView* view = OpenForm(Named("Anketa"));
  TSeen seen;
  Run(seen, {}, [&] { EXPECT_TRUE(view->CanClose()); });
  view->Canvas->Modified = 1;
  Run(seen, {seen.Answer(IDNO)}, [&] { EXPECT_TRUE(view->CanClose()); });
  EXPECT_TRUE(Stored().empty());
  Run(seen, {seen.Answer(IDYES)}, [&] { EXPECT_TRUE(view->CanClose()); });
  EXPECT_EQ(seen.captions, (std::vector<std::string>{kMessageCaption, kMessageCaption}));
  EXPECT_EQ(Stored(), (std::vector<TStored>{{"Anketa", long(kGrantAll), 1}}));
  EXPECT_EQ(view->Canvas->Modified, 0);
}

TEST_F(FormViewTest, UnnamedFormIsNamedFirstAndACancelStoresNothing) {
  MakeStore();
  VFormView* view = OpenForm(Form(1));
  view->Canvas->Modified = 1;
  TSeen seen;
  Run(seen, {seen.Answer(IDCANCEL)}, [&] { Send(view, CM_SAVEFORM); });
  EXPECT_EQ(seen.captions, std::vector<std::string>{kNameCaption});
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(view->Canvas->Modified, 1);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
  Run(seen, {seen.Type("Anketa")}, [&] { Send(view, CM_SAVEFORM); });
  EXPECT_EQ(std::string(view->Canvas->Form->Name.Val()), "Anketa");
  EXPECT_EQ(Caption(Frame), std::string(kFormPrefix) + "Anketa");
  EXPECT_EQ(Stored(), (std::vector<TStored>{{"Anketa", long(kGrantAll), 1}}));
  EXPECT_EQ(view->Canvas->Modified, 0);
}

// Two stored forms of the edited form's name: each refusal tells to rename and asks for
// the next one; accepting replaces only that one.
TEST_F(FormViewTest, SameNameAsksForEachStoredFormUntilOneIsReplaced) {
  MakeStore();
  StoreForm(Named("Anketa"));
  StoreForm(Named("Other"));
  StoreForm(Named("Anketa"));
  const std::vector<TStored> before = Stored();
  VFormView* view = OpenForm(Named("Anketa", 3));
  view->Canvas->Modified = 1;
  TSeen seen;
  Run(seen, {seen.Answer(IDNO), seen.Answer(IDOK), seen.Answer(IDNO), seen.Answer(IDOK)},
      [&] { Send(view, CM_SAVEFORM); });
  EXPECT_EQ(seen.captions, (std::vector<std::string>{kWarningCaption, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5",
                                                      kWarningCaption, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5"}));
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(view->Canvas->Modified, 1) << "a refused overwrite keeps the form modified";
  seen.captions.clear();
  Run(seen, {seen.Answer(IDNO), seen.Answer(IDOK), seen.Answer(IDYES)}, [&] { Send(view, CM_SAVEFORM); });
  EXPECT_EQ(seen.captions.size(), 3u);
  int replaced = 0, kept = 0;
  for (const TStored& f : Stored()) {
    if (f == TStored{"Anketa", long(kGrantAll), 3}) ++replaced;
    if (f == TStored{"Anketa", 0, 1}) ++kept;
  }
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(Stored().size(), 3u);
  EXPECT_EQ(view->Canvas->Modified, 0);
}

// No storage, or a file that is no storage: the box, and the form stays modified so
// that closing asks again.
TEST_F(FormViewTest, AFormThatWasNotStoredStaysModified) {
  VFormView* view = OpenForm(Named("Anketa"));
  view->Canvas->Modified = 1;
  TSeen seen;
  Run(seen, {seen.Answer(IDOK)}, [&] { Send(view, CM_SAVEFORM); });
  EXPECT_EQ(seen.captions, std::vector<std::string>{"Error"});
  EXPECT_EQ(view->Canvas->Modified, 1);
  ASSERT_TRUE(dm::WriteWholeFile(FramePath("forms.dwh").c_str(), "not a storage", 13));
  Store = std::make_unique<ADWH>(FramePath("forms.dwh").c_str());
  SETFORMSDWH(Store.get());
  seen.captions.clear();
  Run(seen, {seen.Answer(IDOK)}, [&] { Send(view, CM_SAVEFORM); });
  EXPECT_EQ(seen.captions, std::vector<std::string>{"\xCE\xF8\xE8\xE1\xEA\xE0"});
  EXPECT_EQ(view->Canvas->Modified, 1);
  seen.captions.clear();
  Run(seen, {seen.Answer(IDNO)}, [&] { EXPECT_TRUE(view->CanClose()); });
  EXPECT_EQ(seen.captions, std::vector<std::string>{kMessageCaption}) << "closing asks again";
}

TEST_F(FormViewTest, ExportWritesTheFormAndAFailureKeepsTheOldFile) {
  VFormView* view = OpenForm(Named("Anketa", 2));
  view->Canvas->Modified = 1;
  const std::string path = FramePath("out.frm");
  SaveAs(view, CM_SAVEFORMAS, path);
  EXPECT_EQ(std::string(view->FileName.Val()), path);
  EXPECT_EQ(view->Canvas->Modified, 0);
  VFormInfo back;
  ASSERT_TRUE(pk::ReadRecordInto(path.c_str(), back));
  EXPECT_EQ(std::string(back.Name.Val()), "Anketa");
  EXPECT_EQ(back.PageCount(), 2);
  const std::string old = ReadAll(path);
  view->Canvas->Form->Name = "Changed";
  view->Canvas->Modified = 1;
  TSeen seen;
  const TModalSteps::Step name = [&](HWND d) {
    ::SetDlgItemTextW(d, 0x47C, win::Wide(path).c_str());
    ::SetDlgItemTextW(d, 0x480, win::Wide(path).c_str());
    Press(d, IDOK);
  };
  {
    AFaultPlatform faults;
    faults.failReplace = 1;
    Run(seen, {name, seen.Answer(IDYES), seen.Answer(IDOK)}, [&] { Send(view, CM_SAVEFORMAS); });
  }
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(view->Canvas->Modified, 1);
  ASSERT_EQ(seen.captions.size(), 2u);
  EXPECT_EQ(seen.captions[1], "\xCE\xF8\xE8\xE1\xEA\xE0") << "the box that names the file";
}

// The finish: the check report and the question may stop it; otherwise the form is marked
// finished and stored, and the frame is asked to close whatever the sending did.
TEST_F(FormViewTest, FinishChecksMarksStoresAndClosesTheFrame) {
  MakeStore();
  VFormView* view = OpenForm(Named("Anketa"));
  TSeen seen;
  Run(seen, {seen.Answer(IDCANCEL)}, [&] { Send(view, CM_FORMFINISH); });
  Run(seen, {seen.Answer(IDOK), seen.Answer(IDCANCEL)}, [&] { Send(view, CM_FORMFINISH); });
  EXPECT_EQ(Frame->Closes, 0);
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(view->Canvas->Form->State & kStateReleased, 0);
  Run(seen, {seen.Answer(IDOK), seen.Answer(IDOK), seen.Answer(IDCANCEL)}, [&] { Send(view, CM_FORMFINISH); });
  EXPECT_NE(view->Canvas->Form->State & kStateReleased, 0);
  EXPECT_EQ(Stored(), (std::vector<TStored>{{"Anketa", long(kGrantAll), 1}}));
  EXPECT_EQ(Frame->Closes, 1);
}

TEST_F(FormViewTest, NewIdentifierEmptiesNameAndDescriptionOnOk) {
  VFormView* view = OpenForm(Named("Anketa"));
  VFormInfo* form = view->Canvas->Form;
  form->Description = "about";
  AString before;
  form->Id.toString(before);
  TSeen seen;
  Run(seen, {seen.Answer(IDCANCEL)}, [&] { Send(view, CM_NEWFORMID); });
  EXPECT_EQ(std::string(form->Name.Val()), "Anketa");
  Run(seen, {seen.Answer(IDOK)}, [&] { Send(view, CM_NEWFORMID); });
  AString after;
  form->Id.toString(after);
  EXPECT_FALSE(after == before);
  EXPECT_EQ(form->Name.Len(), 0u);
  EXPECT_EQ(form->Description.Len(), 0u);
}

TEST_F(FormViewTest, HandlerListFileHoldsTheHeadNameAndDescription) {
  VFormView* view = OpenForm(Named("Anketa"));
  view->Canvas->Form->Description = "about";
  const std::string path = FramePath("list.bas");
  SaveAs(view, CM_MACROINFILE, path);
  EXPECT_EQ(ReadAll(path), std::string("\xD1\xEF\xE8\xF1\xEE\xEA \xEC\xE0\xEA\xF0\xEE-\xEE\xE1\xF0\xE0\xE1\xEE\xF2\xF7"
                               "\xE8\xEA\xEE\xE2 \xF1\xEE\xE1\xFB\xF2\xE8\xE9 \xE4\xEB\xFF \xF4\xEE\xF0\xEC\xFB:"
                               "\r\n\r\nAnketa\r\nabout\r\n"));
  EXPECT_EQ(std::string(view->FileName.Val()), path);
}

// An author's road: a form drawn with the mouse tools on an empty view and mended with the
// keys, named and stored, released, exported, and opened as a new document whose field
// takes typed text.
TEST_F(FormViewTest, AFormDrawnWithTheMouseIsStoredReleasedAndMadeADocument) {
  MakeStore();
  VFormView* view = OpenForm(Form(1));
  VFormWindow* canvas = view->Canvas;
  const auto draw = [&](int tool, POINT from, POINT to) {
    canvas->SendMessage(WM_COMMAND, tool, 0);
    canvas->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    canvas->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    canvas->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    canvas->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    PumpPending();
  };
  const auto click = [&](POINT at) {
    canvas->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    canvas->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpPending();
  };
  const auto key = [&](UINT code) {
    canvas->SendMessage(WM_KEYDOWN, code, 1);
    PumpPending();
  };
  draw(1073, {40, 40}, {160, 64});    // an edit box
  draw(1076, {20, 100}, {200, 160});  // a frame
  draw(1073, {40, 200}, {120, 224});  // a second edit box, then taken away with Delete
  VFormPage* page = canvas->Form->Page(0);
  ASSERT_EQ(page->ElemCount(), 2);
  click({60, 210});
  key(VK_DELETE);
  ASSERT_EQ(page->ElemCount(), 1);
  ASSERT_EQ(page->DecorCount(), 1);
  // The first field moved five pixels right with the arrow key, applied with Enter.
  const int x = page->Elem(0)->Attr.X;
  click({60, 50});
  for (int i = 0; i < 5; ++i) key(VK_RIGHT);
  key(VK_RETURN);
  EXPECT_EQ(page->Elem(0)->Attr.X, x + 5);
  const std::string field = page->Elem(0)->Name.Val();
  EXPECT_FALSE(field.empty());
  EXPECT_NE(canvas->Modified, 0);

  TSeen seen;
  Run(seen, {seen.Type("Road")}, [&] { Send(view, CM_SAVEFORM); });
  EXPECT_EQ(Stored(), (std::vector<TStored>{{"Road", long(kGrantAll), 1}}));
  // Released: the check and the question answered, the stored form replaced, no addressee.
  Run(seen, {seen.Answer(IDOK), seen.Answer(IDOK), seen.Answer(IDYES), seen.Answer(IDCANCEL)},
      [&] { Send(view, CM_FORMFINISH); });
  EXPECT_EQ(Frame->Closes, 1);
  ASSERT_EQ(Stored().size(), 1u);
  ASSERT_EQ(Store->Open(""), 0);
  ADataStorage* main = Store->GetStorage("Main");
  AStorageIterator it(main);
  std::unique_ptr<AObject> object(main->GetAObject(it.Current()));
  Store->Close();
  auto* released = dynamic_cast<VFormInfo*>(object.get());
  ASSERT_NE(released, nullptr);
  EXPECT_NE(released->State & kStateReleased, 0);
  ASSERT_EQ(released->Page(0)->ElemCount(), 1);
  EXPECT_EQ(std::string(released->Page(0)->Elem(0)->Name.Val()), field);

  const std::string exported = FramePath("road.frm");
  SaveAs(view, CM_SAVEFORMAS, exported);
  ASSERT_TRUE(fs::exists(exported));
  auto* document = new VDocView(Frame, exported.c_str(), 0);
  document->Attr.Style |= WS_VISIBLE;
  document->Attr.X = 0, document->Attr.Y = 0, document->Attr.W = 500, document->Attr.H = 400;
  ASSERT_TRUE(document->Create());
  PumpPending();
  EXPECT_EQ(document->ViewKind(), kViewDocument);
  TWindow* edit = WindowOf(document->Canvas, field.c_str());
  ASSERT_NE(edit, nullptr);
  ::SetWindowTextW(edit->HWindow, L"typed");
  wchar_t text[32] = {};
  ::GetWindowTextW(edit->HWindow, text, 32);
  EXPECT_EQ(std::wstring(text), L"typed");
  ASSERT_NE(document->Canvas->Form->Document, nullptr) << "a document made of the form";
  EXPECT_EQ(std::string(document->Canvas->Form->Name.Val()), "Road");
  document->Destroy();
  delete document;
}

// The scroll messages: the view's own scroll events repaint the ruler of their direction
// only; UWM_VSCROLL and UWM_HSCROLL scroll the canvas's picture by that many of the view's
// scroll units (its field windows stay where they are).
TEST_F(FormViewTest, ScrollEventsRepaintTheirRulerAndUserScrollsMoveTheCanvas) {
  Settings->ShowRulers = 1;
  VFormInfo* form = Named("Anketa");
  form->Page(0)->Decorations.Add(new VFrameDecoration(100, 100, 60, 40, 0, 2, 0));  // drawn by the canvas
  VFormView* view = OpenForm(form);
  PumpPending();
  RECT placed;
  ::GetWindowRect(view->HWindow, &placed);
  ::MapWindowPoints(nullptr, Rulers->HWindow, reinterpret_cast<POINT*>(&placed), 2);
  ASSERT_GT(placed.left, 4);
  ASSERT_GT(placed.top, 4);
  const POINT horizontal{placed.left + 60, placed.top / 2}, vertical{placed.left / 2, placed.top + 60};
  const COLORREF red = RGB(255, 0, 0);
  const auto paintRed = [&] {
    HDC dc = ::GetDC(Rulers->HWindow);
    RECT all{0, 0, 2000, 2000};
    HBRUSH brush = ::CreateSolidBrush(red);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(Rulers->HWindow, dc);
  };
  const auto isRed = [&](POINT p) {
    HDC dc = ::GetDC(Rulers->HWindow);
    const COLORREF c = ::GetPixel(dc, p.x, p.y);
    ::ReleaseDC(Rulers->HWindow, dc);
    return c == red;
  };
  paintRed();
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_FALSE(isRed(vertical));
  EXPECT_TRUE(isRed(horizontal));
  paintRed();
  view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_FALSE(isRed(horizontal));
  EXPECT_TRUE(isRed(vertical));

  // The canvas's pixels, read at once after each user scroll, before any repaint.
  ::RedrawWindow(Rulers->HWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HWND canvas = view->Canvas->HWindow;
  RECT client;
  ::GetClientRect(canvas, &client);
  const int w = client.right, h = client.bottom;
  const auto pixels = [&] {
    std::vector<COLORREF> out(size_t(w) * size_t(h));
    HDC dc = ::GetDC(canvas);
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2) out[size_t(y) * size_t(w) + size_t(x)] = ::GetPixel(dc, x, y);
    ::ReleaseDC(canvas, dc);
    return out;
  };
  // Whether every sampled pixel now shows what lay (dx, dy) before it, and some changed.
  const auto shifted = [&](const std::vector<COLORREF>& before, const std::vector<COLORREF>& after, int dx, int dy) {
    bool moved = false;
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2) {
        const int fx = x - dx, fy = y - dy;
        if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
        // The field windows' pixels are clipped out of the canvas's own.
        const COLORREF was = before[size_t(fy) * size_t(w) + size_t(fx)];
        const COLORREF now = after[size_t(y) * size_t(w) + size_t(x)];
        if (was == CLR_INVALID || now == CLR_INVALID) continue;
        if (now != was) {
          ADD_FAILURE() << x << "," << y << ": " << std::hex << now << " was " << was;
          return false;
        }
        moved = moved || before[size_t(y) * size_t(w) + size_t(x)] != was;
      }
    return moved;
  };
  PumpPending();
  std::vector<COLORREF> before = pixels();
  view->SendMessage(UWM_VSCROLL, WPARAM(-3), 0);
  std::vector<COLORREF> after = pixels();
  EXPECT_TRUE(shifted(before, after, 0, -3 * int(view->Scroller->YUnit))) << "three units up";
  PumpPending();
  before = pixels();
  view->SendMessage(UWM_HSCROLL, 2, 0);
  after = pixels();
  EXPECT_TRUE(shifted(before, after, 2 * int(view->Scroller->XUnit), 0)) << "two units right";
}

// Refresh makes the frame around the rulers anew, with the view and the form's fields.
TEST_F(FormViewTest, RefreshMakesTheFrameAnewWithTheForm) {
  VFormView* view = OpenForm(Named("Anketa"));
  HWND old = Frame->HWindow;
  Send(view, CM_REFRESH);
  ASSERT_TRUE(::IsWindow(Frame->HWindow));
  EXPECT_NE(Frame->HWindow, old);
  EXPECT_FALSE(::IsWindow(old));
  ASSERT_TRUE(::IsWindow(view->HWindow));
  EXPECT_EQ(::GetAncestor(view->HWindow, GA_ROOT), Frame->HWindow);
  TWindow* field = WindowOf(view->Canvas, "E1");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(::IsWindow(field->HWindow));
}

// The debugger a debugging command started, found by its frame's caption among the windows
// of other processes. The test run sets up no mail program, so the debugger first says so in
// a box, which is answered. Every process seen is ended with the test.
class TDebuggerSeen {
 public:
  ~TDebuggerSeen() {
    for (DWORD id : processes_)
      if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
        ::TerminateProcess(process, 0);
        ::WaitForSingleObject(process, 10000);
        ::CloseHandle(process);
      }
  }
  // Waits for the frame of that caption; true when it shows a document of the form.
  bool Wait(const std::string& caption) {
    caption_ = caption;
    for (DWORD end = ::GetTickCount() + 30000; !frame_ && ::GetTickCount() < end; ::Sleep(50)) {
      PumpPending();
      ::EnumWindows([](HWND h, LPARAM self) { return reinterpret_cast<TDebuggerSeen*>(self)->Look(h); },
                    LPARAM(this));
    }
    if (!frame_) return false;
    HWND document = nullptr;
    for (DWORD end = ::GetTickCount() + 10000; !document && ::GetTickCount() < end; ::Sleep(50)) {
      PumpPending();
      ::EnumChildWindows(frame_, [](HWND h, LPARAM out) {
        wchar_t name[32] = {};
        ::GetClassNameW(h, name, 32);
        if (std::wstring(name) != L"VDocMDIChild") return TRUE;
        *reinterpret_cast<HWND*>(out) = h;
        return FALSE;
      }, LPARAM(&document));
    }
    return document != nullptr;
  }

 private:
  BOOL Look(HWND h) {
    DWORD id = 0;
    ::GetWindowThreadProcessId(h, &id);
    if (id == ::GetCurrentProcessId() || !::IsWindowVisible(h)) return TRUE;
    wchar_t text[256] = {}, name[16] = {};
    ::GetWindowTextW(h, text, 256);
    ::GetClassNameW(h, name, 16);
    const bool frame = win::Narrow(text) == caption_;
    if (!frame && std::wstring(name) != L"#32770") return TRUE;
    if (std::find(processes_.begin(), processes_.end(), id) == processes_.end()) processes_.push_back(id);
    if (frame) frame_ = h;
    else ::PostMessageW(h, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  std::string caption_;
  HWND frame_ = nullptr;
  std::vector<DWORD> processes_;
};

// The debugging command writes the form beside and starts debugger.exe on it, whose frame
// "Отладчик форм" shows the form as a document.
TEST_F(FormViewTest, DebuggingStartsTheDebuggerOnTheWrittenForm) {
  const fs::path written = fs::path(dm::TempFilePath("easy_db.frm").Val());
  fs::remove(written);
  VFormView* view = OpenForm(Named("Anketa"));
  Send(view, CM_EASYDEBUG);
  EXPECT_TRUE(fs::exists(written));
  TDebuggerSeen debugger;
  EXPECT_TRUE(debugger.Wait(kDebuggerTitle)) << "the debugger's frame with the form";
  fs::remove(written);
}

// The mail roads over a running mail session of this workstation (IVANOV) beside PETROV's,
// whose peer program lists the post office and receives every envelope.
class FormViewMailTest : public FormViewTest {
 protected:
  void SetUp() override {
    FormViewTest::SetUp();
    q7::ResetLibraryState();
    mail.Build("FVMAIL");
    peer.Build(mail);
    const std::string root = q7test::AbsolutePath(mail.root);
    CreateDirectoryW(win::FileName(mail.local).c_str(), nullptr);
    q7test::WriteAll(mail.local + "\\q7mail.dic", q7test::BookBytes({{0, 1, "Petrov", "PETROV", "MSK"}}, {}, 1));
    session = root + "\\IVANOVIN";
    keep = root + "\\KEEP";
    for (const std::string& d : {session, keep}) CreateDirectoryW(win::FileName(d).c_str(), nullptr);
    fake.winIni = root + "\\win.ini";
    q7test::WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + root + "\r\n");
    ASSERT_EQ(InitMail(nullptr, session.c_str(), kPKReceiveMail), 1);
  }
  void TearDown() override {
    DoneMail();
    q7::ResetLibraryState();
    FormViewTest::TearDown();
  }
  // The address book's choice of PETROV, then OK.
  static std::vector<TModalSteps::Step> ChoosePetrov() {
    return {[](HWND d) {
              q7test::Choose(d, q7::kListAddressees, 0);
              q7test::Click(d, q7::kButtonSelect);
            },
            [](HWND d) { q7test::Click(d, IDOK); }};
  }
  // What PETROV's workstation receives: a line "subject|file,file" per envelope; the first
  // file of the n-th envelope is kept as KEEP\<n>.dat.
  std::string PeerReceives() const {
    return peer.RunWith("docpeer.exe", {peer.winIni, peer.session, keep, peer.signal});
  }
  std::string Kept(int n) const { return q7test::ReadAll(keep + "\\" + std::to_string(n) + ".dat"); }

  q7test::FakePlatform fake;
  q7test::MailFixture mail;
  q7test::PeerStation peer;
  std::string session, keep;
};

}  // namespace

namespace {

// A form sent goes to the chosen user as its record, with the files it links.
TEST_F(FormViewMailTest, ASentFormReachesTheChosenUserAsItsRecord) {
  VFormView* view = OpenForm(Named("Anketa"));
  TSeen seen;
  Run(seen, ChoosePetrov(), [&] { Send(view, CM_SENDFORMTO); });
  EXPECT_EQ(PeerReceives(), "|x.frm\n");
  const std::string kept = keep + "\\0.dat";
  VFormInfo arrived;
  ASSERT_TRUE(pk::ReadRecordInto(kept.c_str(), arrived));
  EXPECT_EQ(std::string(arrived.Name.Val()), "Anketa");
  ASSERT_EQ(arrived.PageCount(), 1);
  EXPECT_EQ(arrived.Page(0)->ElemCount(), 1);
}

// Network debugging hands the address chosen in the book to the debugger, which names it in
// its caption.
TEST_F(FormViewMailTest, NetworkDebuggingGivesTheDebuggerTheChosenAddress) {
  VFormView* view = OpenForm(Named("Anketa"));
  TSeen seen;
  Run(seen, ChoosePetrov(), [&] { Send(view, CM_NETDEBUG); });
  TDebuggerSeen debugger;
  // "Отладчик форм - адресат: PETROV.MSK"
  EXPECT_TRUE(debugger.Wait(std::string(kDebuggerTitle) + " - \xE0\xE4\xF0\xE5\xF1\xE0\xF2: PETROV.MSK"));
  fs::remove(dm::TempFilePath("easy_db.frm").Val());
}

// The finish by the server mode. Without a server the form goes to the chosen user as a
// finished form. "Пассивный" sends the same to the chosen user and to the document server
// (here this workstation, whose box in the post office then records it twice). "Активный" hands the
// form to the document server (here PETROV) in a server message naming the chosen user.
// The frame is asked to close each time.
TEST_F(FormViewMailTest, FinishSendsByTheServerMode) {
  MakeStore();
  // "Реплика серверу" as the mail carries it (code page 866).
  const std::string serverSubject = "\x90\xA5\xAF\xAB\xA8\xAA\xA0 \xE1\xA5\xE0\xA2\xA5\xE0\xE3";
  struct Case {
    const char* mode;
    const char* server;
    std::string received;
    bool serverToo;  // this workstation got the envelope too, as the server
  } cases[] = {{"0", "IVANOV.MSK", "|newss.frm\n", false},
               {"2", "IVANOV.MSK", "|newss.frm\n", true},
               {"1", "PETROV.MSK", serverSubject + "|ARD10.TMP\n", false}};
  int closes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mail.Set("ServerMode", c.mode, "PostKit");
    mail.Set("ServerAddress", c.server, "PostKit");
    const std::string ownBox = mail.InOffice("IVANOV.BOX"), petrovBox = mail.InOffice("PETROV.BOX");
    const size_t ownBefore = q7test::ReadAll(ownBox).size(), petrovBefore = q7test::ReadAll(petrovBox).size();
    VFormView* view = OpenForm(Named("Anketa"));
    TSeen seen;
    std::vector<TModalSteps::Step> steps = {seen.Answer(IDOK), seen.Answer(IDOK)};
    if (!Stored().empty()) steps.push_back(seen.Answer(IDYES));  // the stored form replaced
    for (auto& step : ChoosePetrov()) steps.push_back(step);
    Run(seen, steps, [&] { Send(view, CM_FORMFINISH); });
    EXPECT_EQ(Frame->Closes, ++closes);
    EXPECT_EQ(PeerReceives(), c.received);
    // Each envelope leaves one record of the same size in every box it concerns: this
    // workstation's as the sender's, and as the server's in the passive mode.
    const size_t petrovGrew = q7test::ReadAll(petrovBox).size() - petrovBefore;
    EXPECT_GT(petrovGrew, 0u);
    EXPECT_EQ(q7test::ReadAll(ownBox).size() - ownBefore, (c.serverToo ? 2 : 1) * petrovGrew);
    const std::string kept = keep + "\\0.dat";
    if (c.mode[0] == '1') {
      VServerMsg message;
      message.Document = new VDocInfo;
      ASSERT_TRUE(pk::ReadRecordInto(kept.c_str(), message));
      EXPECT_EQ(message.Code, 4);
      EXPECT_EQ(std::string(message.Document->Form->Name.Val()), "Anketa");
      PKAddressInfo to;
      message.Addressees.GetInfo(&to, 0);
      EXPECT_EQ(to.Address, "PETROV.MSK");
    } else {
      VFormInfo arrived;
      ASSERT_TRUE(pk::ReadRecordInto(kept.c_str(), arrived));
      EXPECT_EQ(std::string(arrived.Name.Val()), "Anketa");
      EXPECT_NE(arrived.State & kStateReleased, 0) << "finished";
    }
    Rulers->Destroy();
    delete Rulers;
    Rulers = nullptr;
  }
}

}  // namespace
