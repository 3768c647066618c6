// The designer's hidden command line: the words compared exactly, and what the bulk
// operations do to the form and the canvas.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "designer_fixture.h"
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
