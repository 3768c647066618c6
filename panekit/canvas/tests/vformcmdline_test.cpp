// The designer's hidden command line: the words compared exactly, their status texts, and
// what the bulk operations do to the form and the canvas.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "designer_fixture.h"
#include "dmfile.h"
#include "panehandles.h"
#include "vbars.h"
#include "wintext.h"

namespace {

TModalSteps::Step Type(const char* text) {
  return [text](HWND dialog) {
    ::SetWindowTextW(::FindWindowExW(dialog, nullptr, L"EDIT", nullptr), win::Wide(text).c_str());
    Press(dialog, IDOK);
  };
}

class CommandLineTest : public DesignerTest {
 protected:
  VFormWindow* Fields() {
    VFormInfo* form = Form(1);
    form->Page(0)->Elements.Add(Edit("A", 100, 40, 80, 20));
    form->Page(0)->Elements.Add(Edit("B", 180, 40, 50, 20));  // touches A
    return Open(form)->Canvas;
  }
  void Word(VFormWindow* canvas, const char* word, std::vector<TModalSteps::Step> more = {}) {
    more.insert(more.begin(), Type(word));
    WithDialogs(more, [&] { canvas->CommandProcessor(); });
    PumpPending();
  }
  // A status bar on a hidden host, set as the process's; its message pane.
  void MakeBar() {
    BarHost = std::make_unique<TWindow>(nullptr, "bar");
    BarHost->Attr.Style = WS_POPUP;
    ASSERT_TRUE(BarHost->Create());
    Bar = new VStatBar;
    Bar->SetParent(BarHost.get());
    ASSERT_TRUE(Bar->Create());
    SETSTATUSBAR(Bar);
  }
  std::string Message() const { return Bar->GetPane(VStatBar::PaneMessage)->GetText(); }
  void TearDown() override {
    SETSTATUSBAR(nullptr);
    BarHost.reset();
    DesignerTest::TearDown();
  }
  // The file dialog answered with the path.
  static TModalSteps::Step Choose(const std::string& path) {
    return [path](HWND d) {
      ::SetDlgItemTextW(d, 0x47C, win::Wide(path).c_str());
      ::SetDlgItemTextW(d, 0x480, win::Wide(path).c_str());
      Press(d, IDOK);
    };
  }
  std::unique_ptr<TWindow> BarHost;
  VStatBar* Bar = nullptr;
  // The group selection over the rectangle, as the group tool leaves it.
  static void Group(VFormWindow* canvas, VRect r) {
    canvas->InitDrawTool(new VSelectTool(canvas, r, 0));
    canvas->SelectKind = 3;
  }
};

TEST_F(CommandLineTest, WordsAreComparedExactly) {
  VFormWindow* canvas = Fields();
  struct Case {
    const char* word;
    bool pu;
    float zoom;
  } cases[] = {{"PU", false, 1.0f}, {" pu", false, 1.0f}, {"pu ", false, 1.0f}, {"pu", true, 1.0f},
               {"zoom2", true, 2.0f}, {"zoom0.5", true, 0.5f}, {"Zoom1", true, 0.5f}, {"zoom1", true, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Word(canvas, c.word);
    EXPECT_EQ((canvas->Form->Flags & kFormPU) != 0, c.pu);
    EXPECT_EQ(canvas->Zoom, c.zoom);
  }
  Word(canvas, "matrix");
  EXPECT_EQ(canvas->ToolMode, 23) << "matrix arms the block of edit fields";
  Word(canvas, "multied");
  EXPECT_EQ(canvas->ToolMode, 22) << "multied arms the fixed table";
}

// Each word leaves its own text in the status bar, the swapped pair too; anything else is
// not recognised.
TEST_F(CommandLineTest, EachWordLeavesItsStatusText) {
  VFormWindow* canvas = Fields();
  MakeBar();
  const struct {
    const char* word;
    const char* text;
  } cases[] = {{"pu", "Command <pu> performed. Form marked as PU."},
               {"zoom2", "Form zooming factor = 2"},
               {"zoom0.5", "Form zooming factor = 0.5"},
               {"zoom1", "Form zoom normal"},
               {"allblue", "Command <allblue> performed. Set blue text color for all editors."},
               {"allnoframe", "Command <allnoframe> performed and display message"},
               {"matrix", "Command <multyed> performed."},
               {"multied", "Command <matrix> performed."},
               {"ffdouble", "Command <ffdouble> performed and display message"},
               {"Pu", "Command not recognized !"},
               {"zoom 2", "Command not recognized !"}};
  for (const auto& c : cases) {
    Word(canvas, c.word);
    EXPECT_EQ(Message(), c.text) << c.word;
  }
}

// "fcopy" appends a copy of one page of a form file: the author is asked which when the file
// has several, a page out of range copies nothing, and a one-page file asks nothing.
TEST_F(CommandLineTest, FileCopyAppendsTheChosenPageOfAFormFile) {
  VFormWindow* canvas = Fields();
  const std::string three = (std::filesystem::current_path() / "three.frm").string();
  const std::string one = (std::filesystem::current_path() / "one.frm").string();
  for (int pages : {3, 1}) {
    std::unique_ptr<VFormInfo> source(Form(pages));
    for (int p = 0; p < pages; ++p)
      source->Page(p)->Elements.Add(Edit(("P" + std::to_string(p)).c_str(), 10, 10 + 30 * p, 60, 20));
    AMemPack pack;
    source->Pack(&pack);
    ASSERT_TRUE(dm::SaveRecordFile((pages == 3 ? three : one).c_str(), pack));
  }
  std::string asked;
  const auto answer = [&](const char* page) {
    return [&asked, page](HWND d) {
      asked = TModalSteps::Caption(d);
      ::SetWindowTextW(::FindWindowExW(d, nullptr, L"EDIT", nullptr), win::Wide(page).c_str());
      Press(d, IDOK);
    };
  };
  const auto lastPage = [&] {
    VFormPage* page = canvas->Form->Page(canvas->Form->PageCount() - 1);
    return page->ElemCount() ? std::string(page->Elem(0)->Name.Val()) : std::string();
  };
  Word(canvas, "fcopy", {Choose(three), answer("2")});
  EXPECT_EQ(asked, "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5!");  // "Сообщение!"
  ASSERT_EQ(canvas->Form->PageCount(), 2);
  EXPECT_EQ(lastPage(), "P2");
  Word(canvas, "fcopy", {Choose(three), answer("7")});
  EXPECT_EQ(canvas->Form->PageCount(), 2) << "no page 7";
  asked.clear();
  Word(canvas, "fcopy", {Choose(one)});
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(canvas->Form->PageCount(), 3);
  EXPECT_EQ(lastPage(), "P0");
  std::filesystem::remove(three);
  std::filesystem::remove(one);
}

// "chfont" and "nevalid" reach the fields wholly inside the group and no other.
TEST_F(CommandLineTest, FontAndValidatorReachOnlyTheFieldsOfTheGroup) {
  VFormInfo* form = Form(1);
  for (const char* name : {"A", "B", "C"})
    form->Page(0)->Elements.Add(Edit(name, name[0] == 'C' ? 300 : name[0] == 'B' ? 180 : 100, 40, 50, 20));
  VFormWindow* canvas = Open(form)->Canvas;
  VFormPage* page = canvas->Form->Page(0);
  for (int i = 0; i < 3; ++i) page->Elem(i)->LogFont.lfHeight = -99;
  Group(canvas, VRect(90, 30, 240, 70));  // A and B
  Word(canvas, "nevalid");
  Group(canvas, VRect(90, 30, 240, 70));
  Word(canvas, "chfont", {[](HWND d) { Press(d, IDOK); }});
  auto* a = static_cast<VEditElemInfo*>(page->Elem(0));
  auto* b = static_cast<VEditElemInfo*>(page->Elem(1));
  auto* c = static_cast<VEditElemInfo*>(page->Elem(2));
  EXPECT_EQ(a->Validator->Type, 5);
  EXPECT_EQ(b->Validator->Type, 5);
  EXPECT_NE(c->Validator->Type, 5);
  EXPECT_NE(a->LogFont.lfHeight, -99) << "the chosen font";
  EXPECT_EQ(std::memcmp(&a->LogFont, &b->LogFont, sizeof a->LogFont), 0);
  EXPECT_EQ(c->LogFont.lfHeight, -99);
}

TEST_F(CommandLineTest, BlueTextAndNoFrameReachEveryEditField) {
  VFormWindow* canvas = Fields();
  Word(canvas, "allblue");
  Word(canvas, "allnoframe");
  for (int i = 0; i < 2; ++i) {
    auto* f = static_cast<VDocElemInfo*>(canvas->Form->Page(0)->Elements[short(i)]);
    EXPECT_EQ(f->TextColor, 0x007F0000u);
    EXPECT_EQ(f->Frame.Style, 5);
  }
}

// Touching fields are no overlap; an overlapping pair is named in a box.
TEST_F(CommandLineTest, OverlapIsReportedOnlyForFieldsThatOverlap) {
  VFormWindow* canvas = Fields();
  int boxes = 0;
  const TModalSteps::Step count = [&](HWND box) {
    ++boxes;
    Press(box, IDOK);
  };
  Word(canvas, "ffdouble", {count});
  EXPECT_EQ(boxes, 0);
  canvas->Form->Page(0)->Elements.Add(Edit("C", 170, 50, 20, 20));
  Word(canvas, "ffdouble", {count});
  EXPECT_EQ(boxes, 1);
}

TEST_F(CommandLineTest, GroupOperationsRefuseWithoutAGroup) {
  VFormWindow* canvas = Fields();
  for (const char* word : {"chfont", "nevalid", "smc"}) {
    std::string caption;
    Word(canvas, word, {[&](HWND box) {
           caption = TModalSteps::Caption(box);
           Press(box, IDOK);
         }});
    EXPECT_EQ(caption, "\xCE\xF8\xE8\xE1\xEA\xE0") << word;
  }
}

// The skeleton's bytes, each line ended by one CR LF; the notepad it opens is closed.
TEST_F(CommandLineTest, SkeletonFileHoldsOneBlockPerEditFieldOfTheGroup) {
  VFormWindow* canvas = Fields();
  Group(canvas, VRect(90, 30, 190, 70));  // holds A only
  Word(canvas, "smc", {Type("7")});
  std::ifstream in("c:\\macros.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes,
            "Function ButtonClicked()\r\n\r\ns = GetFieldName(140,50)\r\n[s] = CalcByRect(95,7,185,40)\r\n"
            "\r\nend function");
  for (int i = 0; i < 50; ++i) {
    if (HWND notepad = ::FindWindowW(L"Notepad", nullptr)) {
      ::PostMessageW(notepad, WM_CLOSE, 0, 0);
      break;
    }
    ::Sleep(100);
  }
}

}  // namespace
