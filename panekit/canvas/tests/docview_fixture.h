#pragma once
// The document view tests' world: the canvas fixture with the real fields of every kind,
// a parent window that counts the documents handed to it, the data model's mark-up
// boxes answered by the test, the class library's boxes read and answered, and a
// document of three pages whose route runs through three users.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "dialog_driver.h"
#include "dmboxes.h"
#include "link_test_files.h"
#include "vbuttonelem.h"
#include "vcheckboxelem.h"
#include "vcomboboxelem.h"
#include "vdoc.h"
#include "vdocview.h"
#include "veditelem.h"
#include "vlinkelem.h"
#include "vlinkfile.h"
#include "vlistboxelem.h"
#include "vsignature.h"
#include "vsignelem.h"
#include "vtable.h"
#include "vtableelem.h"
#include "wintext.h"

// The parent of a client's view: counts the documents handed over and closes on WM_CLOSE.
class TestDocFrame : public TWindow {
 public:
  TestDocFrame() : TWindow(nullptr, "document frame") {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    Attr.X = 10, Attr.Y = 10, Attr.W = 560, Attr.H = 520;
  }
  LRESULT WindowProc(uint msg, WPARAM w, LPARAM l) override {
    if (msg == UWM_SAVEDOCUMENT) {
      ++Saves;
      Saved = reinterpret_cast<VDocInfo*>(l);
      if (OnSave) OnSave();
      return 0;
    }
    if (msg == WM_CLOSE) ++Closes;
    return TWindow::WindowProc(msg, w, l);
  }
  int Saves = 0;
  int Closes = 0;
  VDocInfo* Saved = nullptr;
  std::function<void()> OnSave;
};

// A mark-up box as the data model would show it.
struct SeenBox {
  std::string text, caption;
  unsigned style;
};

class DocViewTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    VFormWindow::SetElemMaker(kElemEdit, &VEditElem::Make);
    VFormWindow::SetElemMaker(kElemCombo, &VComboBoxElem::Make);
    VFormWindow::SetElemMaker(kElemList, &VListBoxElem::Make);
    VFormWindow::SetElemMaker(kElemCheck, &VCheckBoxElem::Make);
    VFormWindow::SetElemMaker(kElemButton, &VButtonElem::Make);
    VFormWindow::SetElemMaker(kElemTable, &VTableElem::Make);
    VFormWindow::SetElemMaker(kElemLink, &VLinkedFileElem::Make);
    VFormWindow::SetElemMaker(kElemSign, &VSignatureElem::Make);
    Boxes().clear();
    Answer() = IDOK;
    PreviousHook = SetMarkupBoxHook(&RecordBox);
    Work = std::filesystem::current_path() / "docwork";
    std::filesystem::remove_all(Work);
    std::filesystem::create_directories(Work);
    Settings->TempPath = (Work.string() + "\\").c_str();
    Settings->LinkPath = (Work.string() + "\\").c_str();
    Here = std::filesystem::current_path();
  }
  void TearDown() override {
    SetMarkupBoxHook(PreviousHook);
    CanvasTest::TearDown();
    std::filesystem::current_path(Here);
    std::filesystem::remove_all(Work);
  }

  static std::vector<SeenBox>& Boxes() {
    static std::vector<SeenBox> boxes;
    return boxes;
  }
  static int& Answer() {
    static int answer = IDOK;
    return answer;
  }
  static int RecordBox(const char* text, const char* caption, unsigned style) {
    Boxes().push_back({text ? text : "", caption ? caption : "", style});
    return Answer();
  }

  // A user of the route: the address text and a name.
  static PKAddress User(const char* name, const char* address) {
    PKAddress a;
    a.Add(name, address);
    return a;
  }
  template <class Info>
  static Info* Field(VFormInfo* form, const char* name, int x, int y, int w, int h) {
    auto* info = new Info(VPoint(x, y), VPoint(x + w, y + h));
    info->Name = name;
    form->AddElem(info);
    return info;
  }
  // Three pages of 320 x 240 with fields of every kind: page "P0" an edit, a combo box, a
  // list box and a check box; "P1" a button, a table and a second edit; "P2" a linked
  // file (unless left out), a signature and the route's three fields, for "TEST USER",
  // "SECOND", "THIRD".
  static VFormInfo* FormOfEveryKind(bool linkedFile = true) {
    VFormInfo* form = Form(3);
    for (int i = 0; i < 3; ++i) form->Page(i)->Size = VPoint(320, 240);
    form->Name = "every kind";
    form->CurrentPage = 0;
    Field<VEditElemInfo>(form, "name", 10, 10, 150, 22);
    auto* combo = Field<VComboBoxInfo>(form, "town", 10, 40, 150, 100);
    for (const char* item : {"Oslo", "Riga", "Turku"}) combo->AddString(item);
    auto* list = Field<VListBoxInfo>(form, "colour", 170, 10, 120, 60);
    for (const char* item : {"red", "green", "blue"}) list->AddString(item);
    list->Attr.Style &= ~uint32_t(LBS_SORT);  // the window's rows in the stored order
    Field<VCheckBoxInfo>(form, "agree", 10, 80, 120, 20)->Caption = "agree";
    form->CurrentPage = 1;
    Field<VButtonInfo>(form, "press", 10, 10, 80, 24)->Caption = "press";
    Field<VTableInfo>(form, "grid", 10, 40, 280, 100);
    Field<VEditElemInfo>(form, "remark", 10, 150, 200, 22);
    form->CurrentPage = 2;
    if (linkedFile) Field<VLinkedFileInfo>(form, "attachment", 10, 10, 80, 60);
    Field<VSignatureInfo>(form, "signed", 100, 10, 120, 60);
    const char* who[][2] = {{"who1", "TEST USER"}, {"who2", "SECOND"}, {"who3", "THIRD"}};
    const char* names[] = {"Test User", "Second Person", "Third Person"};
    for (int i = 0; i < 3; ++i) {
      auto* point = Field<VEditElemInfo>(form, who[i][0], 10, 90 + 30 * i, 150, 22);
      point->Address = User(names[i], who[i][1]);
      form->AddRoutePoint(point);
    }
    form->CurrentPage = 0;
    return form;
  }
  // A document on that form, its first route point passed by the test user.
  static VDocInfo* DocumentOfEveryKind(bool linkedFile = true) {
    auto* doc = new VDocInfo;
    delete doc->Form;
    doc->Form = FormOfEveryKind(linkedFile);
    doc->Form->Document = doc;
    doc->Name = "every kind";
    doc->Form->CheckFirstRoutePoint(*OwnAddress);
    doc->CreateOpenElemList();
    return doc;
  }

  // A client's view inside the frame, shown as the client shows it.
  VDocView* ClientView(TestDocFrame& frame, VDocInfo* doc, int frameScrolls = 0) {
    auto* view = new VDocView(&frame, doc, frameScrolls);
    view->Attr.X = 0, view->Attr.Y = 0, view->Attr.W = 540, view->Attr.H = 480;
    EXPECT_TRUE(view->Create());
    view->ShowWindow(SW_SHOW);
    PumpPending();
    return view;
  }
  // The document as one memory-pack record, as a ".fdc" file holds it.
  static std::string Record(VDocInfo* doc) {
    AMemPack pack;
    doc->Pack(&pack);
    const uint32_t n = pack.Length();
    std::string bytes;
    auto put32 = [&bytes](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
    };
    put32(n);
    put32(0xFFFFFFFFu);
    bytes.append(pack.GetData(), n);
    put32(0xFFFFFFFFu);
    return bytes;
  }
  static std::string ReadAll(const std::filesystem::path& path) {
    const FileBytes bytes = GetBytes(path.string().c_str());
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string Value(VFormInfo* form, const char* name) {
    for (int p = 0; p < form->PageCount(); ++p)
      for (int i = 0; i < form->Page(p)->ElemCount(); ++i)
        if (form->Page(p)->Elem(i)->Name == name) {
          char text[256] = {};
          form->Page(p)->Elem(i)->GetStringValue(text, sizeof text);
          return text;
        }
    return "<none>";
  }
  static HWND FieldWindow(VDocView* view, const char* name) {
    TWindow* w = WindowOf(view->Canvas, name);
    return w ? w->HWindow : nullptr;
  }
  // Real key input of the text at the end of an edit, which gets the focus first.
  static void TypeInto(HWND window, const std::string& text) {
    ::SetFocus(window);
    ::SendMessageW(window, EM_SETSEL, WPARAM(-1), LPARAM(-1));
    for (wchar_t c : win::Wide(text)) {
      INPUT in[2] = {};
      for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wScan = c;
        i.ki.dwFlags = KEYEVENTF_UNICODE;
      }
      in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
      ::SendInput(2, in, sizeof(INPUT));
      PumpUntil([] { return false; }, 20);
    }
  }
  static void PressKey(WORD vk) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = vk;
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    PumpUntil([] { return false; }, 60);
  }
  static bool Within(HWND inner, HWND outer) { return inner == outer || ::IsChild(outer, inner); }
  static POINT ScreenPoint(HWND window, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    return p;
  }
  // The centre of a page tab of the view, on the screen.
  static POINT TabCentre(VDocView* view, int page) {
    const VTabRect& t = view->Tabs[page];
    return ScreenPoint(view->HWindow, (t.left + t.right) / 2, (t.top + t.bottom) / 2);
  }
  // Runs the command and reads the class library's box it opens: text and caption.
  static SeenBox CommandBox(VDocView* view, int command) {
    SeenBox seen{"<no box>", "", 0};
    dlgtest::TDialogDriver driver({[&](HWND box) {
      if (!::IsWindowVisible(box)) return false;
      seen = {win::GetText(::GetDlgItem(box, 0xFFFF)), win::GetText(box), 0};
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      return true;
    }});
    view->SendMessage(WM_COMMAND, command, 0);
    PumpPending();
    return seen;
  }

  std::filesystem::path Work;
  std::filesystem::path Here;
  VMarkupBoxHook PreviousHook = nullptr;
};
