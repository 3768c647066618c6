// The document view: the client's and the debugging constructors, a document of every
// field kind filled with real input and saved through the parent or to its own file
// (read back byte for byte), failed writes, damaged form files, the messages the client
// posts, printing and preview on the test run's print queue, and the exported helpers.
#include <gtest/gtest.h>

#include <fstream>

#include "a_pack_record.h"
#include "dmfile.h"
#include "docview_fixture.h"
#include "platform_faults.h"
#include "printing.h"
#include "printpreview.h"
#include "scriptkit.h"

namespace fs = std::filesystem;

namespace {

// "Документ: ", "Отладочный документ", "Не могу создать указанный файл "
const std::string kCaptionPrefix = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2: ";
const std::string kDebugName = "\xCE\xF2\xEB\xE0\xE4\xEE\xF7\xED\xFB\xE9 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2";
const std::string kCannotCreate =
    "\xCD\xE5 \xEC\xEE\xE3\xF3 \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xF3\xEA\xE0\xE7\xE0\xED\xED\xFB\xE9 \xF4\xE0\xE9\xEB {7}";

// Counts the printer's abort dialogs, one for each job.
int Jobs = 0;
struct JobCounter {
  JobCounter() : Hook(::SetWindowsHookExW(WH_CBT, &Proc, nullptr, ::GetCurrentThreadId())) {}
  ~JobCounter() { ::UnhookWindowsHookEx(Hook); }
  static LRESULT CALLBACK Proc(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
      auto* cs = reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs;
      if ((cs->style & WS_CHILD) && cs->hMenu == HMENU(INT_PTR(TPrinterAbortDlg::IDC_TITLE))) ++Jobs;
    }
    return ::CallNextHookEx(nullptr, code, w, l);
  }
  HHOOK Hook;
};

}  // namespace

class DocViewFileTest : public DocViewTest {
 protected:
  void SetUp() override {
    DocViewTest::SetUp();
    Settings->DesignerMode = 1;
    Settings->ScriptLog = 1;
    ASSERT_TRUE(Frame.Create());
  }
  // The form of every kind as a ".frm" file, with a handler of event 5.
  std::string FormFile() {
    VFormInfo* form = FormOfEveryKind();
    const std::string proto = GetEventPrototype(5);
    form->Scripts.Add(new VEventScript(5, ("Function " + proto.substr(0, proto.find('(')) +
                                           "()\r\nx = 1\r\nEnd Function\r\n").c_str()));
    AMemPack pack;
    form->Pack(&pack);
    delete form;
    const std::string path = (Work / "every.frm").string();
    EXPECT_TRUE(dm::SaveRecordFile(path.c_str(), pack));
    return path;
  }
  VDocView* DebugView(const std::string& path) {
    auto* view = new VDocView(&Frame, path.c_str(), 0);
    view->Attr.X = 0, view->Attr.Y = 0, view->Attr.W = 540, view->Attr.H = 480;
    EXPECT_TRUE(view->Create());
    PumpPending();
    return view;
  }
  // Answers the file-save dialog with the path, or cancels it (empty path).
  void SaveThroughDialog(VDocView* view, const std::string& path, bool* asked) {
    *asked = false;
    dlgtest::TDialogDriver driver({[&](HWND d) {
      if (!::IsWindowVisible(d)) return false;
      *asked = true;
      if (path.empty()) {
        ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        return true;
      }
      ::SetDlgItemTextW(d, 0x47C, win::Wide(path).c_str());
      ::SetDlgItemTextW(d, 0x480, win::Wide(path).c_str());
      ClickButton(d, IDOK);
      return true;
    }});
    view->SendMessage(WM_COMMAND, CM_SAVEDOCUMENT, 0);
    PumpPending();
  }
  TestDocFrame Frame;
};

TEST_F(DocViewTest, ClientViewStartsHiddenOnItsDocumentAndOwnsIt) {
  TestDocFrame frame;
  ASSERT_TRUE(frame.Create());
  const int before = VDocInfo::Instances;
  VDocInfo* doc = DocumentOfEveryKind();
  auto* view = new VDocView(&frame, doc, 0);
  EXPECT_EQ(view->Attr.Style & WS_VISIBLE, 0u) << "the client shows the view";
  EXPECT_EQ(view->Attr.Style & (WS_HSCROLL | WS_VSCROLL), DWORD(WS_HSCROLL | WS_VSCROLL));
  ASSERT_NE(view->Scroller, nullptr);
  EXPECT_EQ(view->Scroller->XUnit, 10);
  EXPECT_EQ(view->Scroller->YUnit, 10);
  EXPECT_EQ(view->ViewKind(), kViewDocument);
  EXPECT_STREQ(view->GetClassName(), "VBaseFormView");
  EXPECT_EQ(view->FileName, "");
  EXPECT_EQ(view->Canvas->Form, doc->Form);
  EXPECT_EQ(view->Canvas->OwnsForm, 0);
  EXPECT_EQ(view->Margin, 6);
  EXPECT_EQ(view->Tabs.size(), 3u);
  view->Attr.W = 540, view->Attr.H = 480;
  ASSERT_TRUE(view->Create());
  EXPECT_FALSE(::IsWindowVisible(view->HWindow));
  view->ShowWindow(SW_SHOW);
  view->SetFormCaption("every kind");
  EXPECT_EQ(win::GetText(frame.HWindow), kCaptionPrefix + "every kind");
  ::SetFocus(frame.HWindow);
  ::SetFocus(view->HWindow);
  PumpPending();
  EXPECT_TRUE(Within(::GetFocus(), view->Canvas->HWindow)) << "the focus goes on to the canvas";
  delete view;
  EXPECT_EQ(VDocInfo::Instances, before) << "the view deletes its document";

  auto* framed = new VDocView(&frame, DocumentOfEveryKind(), 1);
  EXPECT_EQ(framed->Attr.Style & (WS_HSCROLL | WS_VSCROLL), 0u);
  EXPECT_EQ(framed->Scroller, nullptr) << "the frame scrolls";
  delete framed;
}

// Real input on two pages, then one save through the parent: the value still being typed
// arrives with the document, and the canvas is no longer modified.
TEST_F(DocViewTest, FilledDocumentGoesToTheParentOnceWithWhatWasTyped) {
  Settings->DesignerMode = 0;
  TestDocFrame frame;
  ASSERT_TRUE(frame.Create());
  VDocView* view = ClientView(frame, DocumentOfEveryKind());
  VFormInfo* form = view->Document->Form;
  TypeInto(FieldWindow(view, "name"), "Ada");
  ClickAt(ScreenPoint(FieldWindow(view, "agree"), 6, 10));
  HWND colour = FieldWindow(view, "colour");
  RECT item{};
  ::SendMessageW(colour, LB_GETITEMRECT, 2, LPARAM(&item));
  ClickAt(ScreenPoint(colour, item.left + 5, (item.top + item.bottom) / 2));
  ::SetFocus(FieldWindow(view, "town"));
  PressKey(VK_DOWN);
  ClickAt(TabCentre(view, 1));
  PumpPending();
  ASSERT_EQ(form->CurrentPage, 1);
  HWND remark = FieldWindow(view, "remark");
  TypeInto(remark, "second page");
  EXPECT_NE(view->Canvas->Modified, 0);

  std::string arrived;
  frame.OnSave = [&] { arrived = Value(frame.Saved->Form, "remark"); };
  view->SendMessage(WM_COMMAND, CM_SAVEDOCUMENT, 0);
  EXPECT_EQ(frame.Saves, 1);
  EXPECT_EQ(frame.Saved, view->Document);
  EXPECT_EQ(arrived, "second page") << "the field handed its value over before the message";
  EXPECT_EQ(::GetFocus(), remark) << "the focus came back";
  EXPECT_EQ(view->Canvas->Modified, 0);
  EXPECT_EQ(Value(form, "name"), "Ada");
  EXPECT_EQ(Value(form, "agree"), "[X] agree");
  EXPECT_EQ(Value(form, "colour"), "green[2]") << "below a new list's placeholder";
  EXPECT_EQ(Value(form, "town"), "Riga[1]");

  view->CmSaveAndCompress();
  EXPECT_EQ(frame.Saves, 2);
  EXPECT_FALSE(fs::exists(Work / "noname.fdc")) << "the client's mode writes no file";
  delete view;
}

// The debugging document from a form file: event 5, its name and "noname.fdc"; the first
// save asks for a path, the file holds the document's record byte for byte, and the
// second save writes there without asking.
TEST_F(DocViewFileTest, DebuggingDocumentAsksForItsPathOnceAndWritesItsRecord) {
  VDocView* view = DebugView(FormFile());
  EXPECT_EQ(view->FileName, "noname.fdc");
  EXPECT_EQ(view->Document->Name, kDebugName.c_str());
  EXPECT_EQ(view->Document->Form->Name, "every kind");
  EXPECT_EQ(view->Document->GetRPCount(1), 1) << "the test user's point is passed";
  EXPECT_NE(ReadAll(Work / "macro.lst").find(GetEventPrototype(5)), std::string::npos);
  EXPECT_TRUE(view->Document->Form->IsElemOpened("name"));
  EXPECT_TRUE(view->Attr.ExStyle & WS_EX_NOPARENTNOTIFY);

  bool asked = false;
  SaveThroughDialog(view, "", &asked);
  EXPECT_TRUE(asked);
  EXPECT_EQ(view->FileName, "noname.fdc") << "a cancelled dialog changes nothing";
  for (const auto& entry : fs::directory_iterator(Work)) EXPECT_NE(entry.path().extension(), ".fdc");

  TypeInto(FieldWindow(view, "name"), "Grace");
  const fs::path saved = Work / "saved.fdc";
  SaveThroughDialog(view, saved.string(), &asked);
  EXPECT_TRUE(asked);
  EXPECT_EQ(view->FileName, saved.string().c_str());
  EXPECT_EQ(ReadAll(saved), Record(view->Document));
  EXPECT_EQ(view->Canvas->Modified, 0);
  VDocInfo back;
  ASSERT_TRUE(pk::ReadRecordInto(saved.string().c_str(), back));
  EXPECT_EQ(Value(back.Form, "name"), "Grace");

  TypeInto(FieldWindow(view, "name"), " Hopper");
  SaveThroughDialog(view, saved.string(), &asked);
  EXPECT_FALSE(asked) << "a named document is written at once";
  EXPECT_EQ(ReadAll(saved), Record(view->Document));
  EXPECT_EQ(Value(view->Document->Form, "name"), "Grace Hopper");
  EXPECT_FALSE(fs::exists(saved.string() + ".new"));
  delete view;
}

// Without a path the form file is asked for; a cancelled dialog leaves an empty form.
TEST_F(DocViewFileTest, WithoutAPathTheFormFileIsAskedFor) {
  const std::string path = FormFile();
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    bool asked = false;
    VDocView* view = nullptr;
    {
      dlgtest::TDialogDriver driver({[&](HWND d) {
        if (!::IsWindowVisible(d)) return false;
        asked = true;
        if (cancel) {
          ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
          return true;
        }
        ::SetDlgItemTextW(d, 0x47C, win::Wide(path).c_str());
        ::SetDlgItemTextW(d, 0x480, win::Wide(path).c_str());
        ClickButton(d, IDOK);
        return true;
      }});
      view = new VDocView(&Frame, static_cast<const char*>(nullptr), 0);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(view->Document->Form->TotalElems(), cancel ? 0 : 12);
    EXPECT_EQ(view->Document->Form->PageCount(), cancel ? 1 : 3);
    EXPECT_EQ(fs::current_path(), Here) << "the dialog keeps the current folder";
    delete view;
  }
}

// A write or replace that fails keeps the old file and the modified flag, with the box
// that names the file.
TEST_F(DocViewFileTest, FailedWriteKeepsTheOldFileAndTheModifiedFlag) {
  VDocView* view = DebugView(FormFile());
  const fs::path saved = Work / "kept.fdc";
  view->FileName = saved.string().c_str();
  view->CmSaveDocument();
  const std::string old = ReadAll(saved);
  ASSERT_FALSE(old.empty());
  struct Case {
    const char* name;
    int failOpen, failWrite, failReplace;
  } cases[] = {{"open", 1, 0, 0}, {"write", 0, 1, 0}, {"replace", 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeInto(FieldWindow(view, "name"), "x");
    ASSERT_NE(view->Canvas->Modified, 0);
    Boxes().clear();
    {
      AFaultPlatform faults;
      faults.failOpen = c.failOpen;
      faults.failWrite = c.failWrite;
      faults.failReplace = c.failReplace;
      view->CmSaveDocument();
    }
    EXPECT_EQ(ReadAll(saved), old);
    EXPECT_NE(view->Canvas->Modified, 0);
    EXPECT_FALSE(fs::exists(saved.string() + ".new"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(kCannotCreate + saved.string()), std::string::npos);
  }
  view->CmSaveDocument();
  EXPECT_EQ(ReadAll(saved), Record(view->Document)) << "a later save succeeds";
  delete view;
}

// A form file cut short shows the data model's box; the view shows what was read.
TEST_F(DocViewFileTest, FormFileCutShortShowsTheBoxAndWhatWasRead) {
  const std::string path = FormFile();
  const std::string whole = ReadAll(path);
  {
    std::ofstream cut(path, std::ios::binary | std::ios::trunc);
    cut << whole.substr(0, whole.size() / 2);
  }
  Boxes().clear();
  Quiet.boxes.clear();
  VDocView* view = DebugView(path);
  EXPECT_GE(Boxes().size() + Quiet.boxes.size(), 1u);
  ASSERT_NE(view->Canvas->HWindow, nullptr);
  EXPECT_GE(view->Document->Form->PageCount(), 1);
  EXPECT_EQ(view->FileName, "noname.fdc");
  delete view;
}

// The messages the client posts: description mode through the hint command, the hand,
// and Tab passed to the canvas, which puts the focus on its first field.
TEST_F(DocViewTest, ClientMessagesReachTheCanvas) {
  TestDocFrame frame;
  ASSERT_TRUE(frame.Create());
  VDocView* view = ClientView(frame, DocumentOfEveryKind());
  view->SendMessage(WM_COMMAND, CM_HINTBOX, 0);
  EXPECT_EQ(view->Canvas->State, 0) << "posted, not sent";
  PumpUntil([&] { return view->Canvas->State == 2; });
  EXPECT_EQ(view->Canvas->State, 2);
  EXPECT_EQ(view->SendMessage(UWM_DESCRIPTIONMODE), 0);
  EXPECT_EQ(view->Canvas->State, 0);
  EXPECT_EQ(view->SendMessage(UWM_HAND, 1, 2), 0);
  ::SetFocus(frame.HWindow);
  EXPECT_EQ(view->SendMessage(UWM_TAB, 0, 0), 0);
  TWindow* first = view->Canvas->GetFirstChild();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Within(::GetFocus(), first->HWindow));
  delete view;
}

// Read-only empties the open fields and makes the shown ones again; values by name reach
// the canvas's fields; changes go nowhere without a property sheet.
TEST_F(DocViewTest, ReadOnlyAndValuesByName) {
  TestDocFrame frame;
  ASSERT_TRUE(frame.Create());
  VDocView* view = ClientView(frame, DocumentOfEveryKind());
  EXPECT_GT(view->Document->Form->OpenElems.Count(), 0);
  EXPECT_EQ(::GetWindowLongW(FieldWindow(view, "name"), GWL_STYLE) & ES_READONLY, 0);
  view->SetReadOnly();
  EXPECT_EQ(view->Document->Form->OpenElems.Count(), 0);
  EXPECT_NE(::GetWindowLongW(FieldWindow(view, "name"), GWL_STYLE) & ES_READONLY, 0);

  view->SetPropShtValue("name", const_cast<char*>("by name"));
  EXPECT_EQ(win::GetText(FieldWindow(view, "name")), "by name");
  view->ElemChangeValue("40", const_cast<char*>("lost"));
  EXPECT_EQ(view->Document->Form->Description, "");
  delete view;
}

// The client's page copy: a new last page with the current page's fields under new names,
// shown at once with a tab of its own.
TEST_F(DocViewTest, DuplicateCurrentPageAppendsACopyWithItsTab) {
  TestDocFrame frame;
  ASSERT_TRUE(frame.Create());
  VDocView* view = ClientView(frame, DocumentOfEveryKind());
  VFormInfo* form = view->Document->Form;
  view->Canvas->SelectPage(1);
  view->DuplicateCurrentPage();
  ASSERT_EQ(form->PageCount(), 4);
  EXPECT_EQ(form->CurrentPage, 3);
  ASSERT_EQ(form->Page(3)->ElemCount(), form->Page(1)->ElemCount());
  for (int i = 0; i < form->Page(3)->ElemCount(); ++i) {
    EXPECT_NE(form->Page(3)->Elem(i)->Name, form->Page(1)->Elem(i)->Name.Val());
    EXPECT_EQ(form->Page(3)->Elem(i)->Kind, form->Page(1)->Elem(i)->Kind);
  }
  EXPECT_EQ(Fields(view->Canvas).size(), 3u) << "its fields show at once";
  PumpPending();
  EXPECT_EQ(view->Tabs.size(), 4u);
  delete view;
}

class DocViewPrintTest : public DocViewTest {
 protected:
  void SetUp() override {
    DocViewTest::SetUp();
    Settings->RootPath = (fs::current_path().string() + "\\").c_str();
    fs::remove("papyrix.ini");
    INITIALIZEPRINTER();
    ASSERT_EQ(PrintPrinter()->GetSetup().Error, 0u) << "no print queue: ./test.sh starts one";
    ASSERT_TRUE(Frame.Create());
    Settings->MainWindow = &Frame;
  }
  void TearDown() override {
    Settings->MainWindow = nullptr;
    DEINITIALIZEPRINTER();
    DocViewTest::TearDown();
  }
  TestDocFrame Frame;
};

// Print shows the print dialog and writes every page; the message prints as the command.
// Without the linked-file field: Wine's PostScript driver fails on its icon.
TEST_F(DocViewPrintTest, PrintAndPreviewTakeTheCanvasForm) {
  VDocView* view = ClientView(Frame, DocumentOfEveryKind(false));
  for (int how : {0, 1}) {
    SCOPED_TRACE(how);
    const fs::path out = Work / ("print" + std::to_string(how) + ".ps");
    PrintPrinter()->SetOutputFile(out.string().c_str());
    bool dialog = false;
    Jobs = 0;
    {
      JobCounter counter;
      dlgtest::TDialogDriver driver({[&](HWND d) {
        dialog = true;
        dlgtest::PostClick(d, IDOK);
        return true;
      }});
      if (how == 0) view->SendMessage(WM_COMMAND, CM_PRINT, 0);
      else view->SendMessage(UWM_PRINT);
      EXPECT_FALSE(driver.TimedOut());
    }
    EXPECT_TRUE(dialog) << "printing asks first";
    EXPECT_EQ(Jobs, 3) << "a job for every page of the document";
    EXPECT_NE(ReadAll(out).find("%%Page: "), std::string::npos);
  }

  for (int how : {0, 1}) {
    SCOPED_TRACE(how);
    std::string text;
    auto isPreview = [](HWND, const CREATESTRUCTW& cs) {
      return cs.lpszName && !IS_INTRESOURCE(cs.lpszName) && std::wstring(cs.lpszName) == L"Print Preview";
    };
    auto end = [](HWND) { GetApplicationObject()->EndModal(IDCANCEL); };
    {
      dlgtest::TDialogDriver driver({[&](HWND h) {
                                       auto* frame = dynamic_cast<PreviewWindow*>(TWindow::GetWindowPtr(h));
                                       if (!frame || !frame->GetPagePane()) return false;
                                       text = frame->PageText();
                                       GetApplicationObject()->EndModal(IDCANCEL);
                                       return true;
                                     }},
                                    8000, isPreview, end);
      if (how == 0) view->SendMessage(WM_COMMAND, CM_PRINTPREVIEW, 0);
      else view->SendMessage(UWM_PRINTPREVIEW);
      EXPECT_TRUE(driver.AllStepsRan());
    }
    // "Страница 1 из 3"
    EXPECT_EQ(text, "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0 1 \xE8\xE7 3");
  }
  delete view;
}
