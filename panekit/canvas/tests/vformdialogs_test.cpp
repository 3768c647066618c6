// The canvas's designer dialog commands: the route rebuilt from the addressee fields with
// its questions, the form check's answer, and the page written as a picture file.
#include <filesystem>
#include <string>
#include <vector>

#include "designer_fixture.h"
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
  static std::vector<std::string> RouteNames(VFormWindow* canvas) {
    std::vector<std::string> names;
    for (int i = 0; i < canvas->Form->Route.Count(); ++i)
      names.push_back(static_cast<VRoutePoint*>(canvas->Form->Route[short(i)])->Ref.Name.Val());
    return names;
  }
};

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
