// The canvas's designer dialog commands: route order, find field and tab order answered as
// an author would, the Basic editor on the selection or the form, the route rebuilt from the
// addressee fields with its questions, the form check's answer, and the page written as a
// picture file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "designer_fixture.h"
#include "vframe.h"
#include "vroute.h"
#include "wintext.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMessageCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";  // "Сообщение"

struct TSeen {
  std::vector<std::string> captions;
  TModalSteps::Step Answer(int button) {
    return [this, button](HWND box) {
      captions.push_back(TModalSteps::Caption(box));
      Press(box, button);
    };
  }
};

class DialogsTest : public DesignerTest {
 protected:
  // Page 0: A with an addressee, B without; page 1: C with one; the route names B only.
  VFormWindow* Routed(bool withRoute = true) {
    VFormInfo* form = Form(2);
    VEditElemInfo* a = Edit("A", 10, 10, 60, 20);
    a->Address.Add("X", "X@HOST");
    form->Page(0)->Elements.Add(a);
    form->Page(0)->Elements.Add(Edit("B", 10, 40, 60, 20));
    VEditElemInfo* c = Edit("C", 10, 10, 60, 20);
    c->Address.Add("Y", "Y@HOST");
    form->Page(1)->Elements.Add(c);
    if (withRoute) form->Route.Add(new VRoutePoint("B"));
    return Open(form)->Canvas;
  }
  static std::vector<std::string> FieldNames(VFormPage* page) {
    std::vector<std::string> names;
    for (int i = 0; i < page->ElemCount(); ++i) names.push_back(page->Elem(i)->Name.Val());
    return names;
  }
  // Puts the list's caret and selection on a line, as a click does.
  static void ChooseLine(HWND dialog, int list, int line) {
    ::SendDlgItemMessageW(dialog, list, LB_SETCURSEL, line, 0);
    ::SendDlgItemMessageW(dialog, list, LB_SETCARETINDEX, line, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), LPARAM(::GetDlgItem(dialog, list)));
  }
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
  }
  static std::vector<std::string> Lines(HWND dialog, int list) {
    std::vector<std::string> lines;
    const int n = int(::SendDlgItemMessageW(dialog, list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t text[256] = {};
      ::SendDlgItemMessageW(dialog, list, LB_GETTEXT, i, LPARAM(text));
      lines.push_back(win::Narrow(text));
    }
    return lines;
  }
  // The visible top-level window of this thread with that caption.
  static HWND Titled(const std::string& caption) {
    struct TFind {
      std::string caption;
      HWND found = nullptr;
    } find{caption};
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM l) {
      auto* f = reinterpret_cast<TFind*>(l);
      wchar_t text[256] = {};
      ::GetWindowTextW(h, text, 256);
      if (::IsWindowVisible(h) && win::Narrow(text) == f->caption) f->found = h;
      return f->found ? FALSE : TRUE;
    }, LPARAM(&find));
    return find.found;
  }
  static std::vector<std::string> RouteNames(VFormWindow* canvas) {
    std::vector<std::string> names;
    for (int i = 0; i < canvas->Form->Route.Count(); ++i)
      names.push_back(static_cast<VRoutePoint*>(canvas->Form->Route[short(i)])->Ref.Name.Val());
    return names;
  }
};

TEST_F(DialogsTest, RouteOrderFindFieldAndTabOrderChangeTheFormAsAnswered) {
  VFormWindow* canvas = Routed();
  canvas->Form->Route.Add(new VRoutePoint("C"));
  std::vector<std::string> lines;
  // Route order: the first point moved down, then OK.
  WithDialogs({[&](HWND d) {
                ChooseLine(d, 101, 0);
                Click(d, 103);
                Press(d, IDOK);
              }},
              [&] { Command(1102); });
  EXPECT_EQ(RouteNames(canvas), (std::vector<std::string>{"C", "B"}));
  // Find field: every field of every page listed; choosing C shows its page and selects it.
  WithDialogs({[&](HWND d) {
                lines = Lines(d, 102);
                const auto at = std::find(lines.begin(), lines.end(), "C");
                ChooseLine(d, 102, int(at - lines.begin()));
                Click(d, 101);
                Press(d, IDCANCEL);
              }},
              [&] { Command(1043); });
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(canvas->Form->CurrentPage, 1);
  EXPECT_EQ(canvas->SelectKind, 2);
  ASSERT_NE(canvas->Selected, nullptr);
  EXPECT_EQ(std::string(static_cast<VDocElem*>(canvas->Selected)->Info->Name.Val()), "C");
  // Tab order of the current page: back on page 0, A moved below B.
  canvas->SelectPage(0);
  WithDialogs({[&](HWND d) {
                lines = Lines(d, 101);
                ChooseLine(d, 101, 0);
                Click(d, 1036);
                Press(d, IDOK);
              }},
              [&] { Command(1114); });
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(FieldNames(canvas->Form->Page(0)), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(canvas->Form->CurrentPage, 0);
  EXPECT_EQ(Elements(canvas), 2);
}

// The Basic editor opens on the selected field's scripts or on the form's, never on a
// decoration.
TEST_F(DialogsTest, BasicEditorOpensOnTheSelectedFieldOrTheForm) {
  VFormInfo* form = Form(1);
  form->Name = "Anketa";
  form->Page(0)->Elements.Add(Edit("A", 10, 10, 60, 20));
  auto* frame = new VFrameDecoration(200, 10, 60, 30, 0, 1, 0);
  form->Page(0)->Decorations.Add(frame);
  VFormWindow* canvas = Open(form)->Canvas;
  const std::string forField = "\xD0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 "
                               "\xEC\xE0\xEA\xF0\xEE\xF1\xEE\xE2 \xE4\xEB\xFF \xEF\xEE\xEB\xFF ( A )";
  const std::string forForm = "\xD0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 "
                              "\xEC\xE0\xEA\xF0\xEE\xF1\xEE\xE2 \xE4\xEB\xFF \xF4\xEE\xF0\xEC\xFB - Anketa";
  canvas->SelectElem("A");
  Command(1062);
  HWND editor = Titled(forField);
  ASSERT_NE(editor, nullptr);
  ::SendMessageW(editor, WM_CLOSE, 0, 0);
  PumpPending();
  canvas->SelectKind = 1;
  canvas->Selected = frame;
  Command(1062);
  EXPECT_EQ(Titled(forField), nullptr);
  EXPECT_EQ(Titled(forForm), nullptr) << "nothing for a decoration";
  canvas->SelectElemOnPoint(VPoint(300, 300));
  Command(1062);
  editor = Titled(forForm);
  ASSERT_NE(editor, nullptr);
  ::SendMessageW(editor, WM_CLOSE, 0, 0);
  PumpPending();
}

TEST_F(DialogsTest, RouteRebuildAsksAndNamesEveryAddresseeFieldInPageOrder) {
  TSeen seen;
  VFormWindow* empty = Routed(false);
  WithDialogs({seen.Answer(IDOK)}, [&] { Command(1049); });
  EXPECT_EQ(seen.captions, std::vector<std::string>{kMessageCaption});
  EXPECT_TRUE(RouteNames(empty).empty()) << "an empty route is not rebuilt";
  VFormWindow* canvas = Routed();
  WithDialogs({seen.Answer(IDNO)}, [&] { Command(1049); });
  EXPECT_EQ(RouteNames(canvas), std::vector<std::string>{"B"});
  seen.captions.clear();
  WithDialogs({seen.Answer(IDYES), seen.Answer(IDNO)}, [&] { Command(1049); });
  EXPECT_EQ(seen.captions, (std::vector<std::string>{kMessageCaption, kMessageCaption}));
  EXPECT_EQ(RouteNames(canvas), (std::vector<std::string>{"A", "C"}));
}

TEST_F(DialogsTest, CheckFormAnswersWhetherItsReportClosedWithOk) {
  VFormWindow* canvas = Routed();
  for (int button : {IDOK, IDCANCEL}) {
    bool ok = false;
    WithDialogs({[button](HWND d) { Press(d, button); }}, [&] { ok = canvas->CheckForm(); });
    EXPECT_EQ(ok, button == IDOK);
  }
}

// The picture's size follows the screen's arithmetic: 600 page pixels make 1931.
TEST_F(DialogsTest, PrintToFileWritesAMonochromePictureOfThePage) {
  EXPECT_EQ(pk::PrintToFileSize(600, 0).cx, 1931);
  VFormWindow* canvas = Routed();
  const TSize want = pk::PrintToFileSize(canvas->GetPaperW(), canvas->GetPaperH());
  const fs::path typed = fs::current_path() / "printed";
  fs::remove(typed.string() + ".bmp");
  WithDialogs({[&](HWND d) {
                 ::SetDlgItemTextW(d, 0x47C, win::Wide(typed.string()).c_str());
                 ::SetDlgItemTextW(d, 0x480, win::Wide(typed.string()).c_str());
                 Press(d, IDOK);
               },
               [](HWND box) { Press(box, IDOK); }},
              [&] { Command(1096); });
  const std::string written = typed.string() + ".bmp";
  ASSERT_TRUE(fs::exists(written)) << "a name without extension gets .bmp";
  TDib dib(written.c_str());
  ASSERT_TRUE(dib.IsOK());
  EXPECT_EQ(dib.Width(), want.cx);
  EXPECT_EQ(dib.Height(), want.cy);
  EXPECT_EQ(dib.BitsPixel(), 1);
  fs::remove(written);
}

}  // namespace
