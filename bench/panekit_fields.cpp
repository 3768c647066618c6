// The edit field's figures, each beside its peer in one run: a 10-page document of 200
// single-line edit fields selected and painted page by page (smart editor off, beside plain
// EDIT controls; smart editor on, beside off), typing into a flowing field beside a plain
// multi-line EDIT, and a field's mouse-move event beside the bare interpreter.
#include "panekit_fields.h"

#include <string>
#include <vector>

#include "basrun.h"
#include "bench_general.h"
#include "scriptkit.h"
#include "vbaseformview.h"
#include "veditelem.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "wintext.h"

namespace {

constexpr int kPages = 10, kPerPage = 20, kViewW = 900, kViewH = 800;  // the views are popups
constexpr int kTyped = 2000, kLine = 40;
// The key that ties the script added in MouseMoveEvent to the PlayEvent call that runs it.
constexpr int kMouseMove = 0x3E;
// Returns 3, the value both sides are checked against.
const char kHandler[] = "Function MouseMove()\r\nMouseMove = 3\r\nEnd Function\r\n";

// A visible popup without a parent that owns a paged canvas. The constructor sets the attributes
// and makes the canvas object; the windows exist after Create(), so look up fields after that.
class TDocumentView : public VPagedFormView {
 public:
  explicit TDocumentView(VFormInfo* form) : VPagedFormView(nullptr, kDocumentTraits) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = kViewW, Attr.H = kViewH;
    Canvas = new VFormWindow(this, form, 0, 3, 1);
  }
  int ViewKind() override { return kViewDocument; }
  void SetFormCaption(const char*) override {}
};

// Two columns and ten rows, used for the form's fields and for the plain controls so that both
// cover the same pixels. Field 7 lies at x = 210, y = 100 and ends at (360, 120); field 19 ends at
// y 300, inside the 420 x 320 page.
RECT FieldRect(int i) {
  const int x = 10 + (i % 2) * 200, y = 10 + (i / 2) * 30;
  return RECT{x, y, x + 150, y + 20};
}

// Numbers run on across pages: field 5 of page 3 reads "Field 65".
std::string FieldText(int page, int i) { return "Field " + std::to_string(page * kPerPage + i); }

VFormInfo* PagedForm() {
  auto* form = new VFormInfo;
  // Starts at 1 because a new form already has its first page.
  for (int p = 1; p < kPages; ++p) form->AddNewPage();
  form->Flags |= kFormPU;
  for (int p = 0; p < kPages; ++p) {
    form->Page(p)->Size = VPoint(420, 320);
    for (int i = 0; i < kPerPage; ++i) {
      const RECT r = FieldRect(i);
      auto* e = new VEditElemInfo(VPoint(r.left, r.top), VPoint(r.right, r.bottom));
      e->Name = ("f" + std::to_string(p) + "_" + std::to_string(i)).c_str();
      e->Flags |= kElemVisible;
      e->Text = FieldText(p, i).c_str();
      form->Page(p)->Elements.Add(e);
    }
  }
  form->CurrentPage = 0;
  return form;
}

// RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the controls, so no
// painting is left over for the next page or the other side's run.
void Redraw(HWND window) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::GdiFlush();
}

HWND Popup() {
  return win::MakeWindow(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kViewW, kViewH, nullptr,
                         nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

HFONT FieldFont() {
  // Static, so the object that supplies the font lives on after the return, while windows still
  // use the handle.
  static VEditElemInfo probe;
  probe.SetupInfo();
  return HFONT(*probe.GetFont());
}

// One view and one lambda serve both smart editor settings, so the setting is what differs between
// those two runs. The plain side rebuilds its controls for each page to match what a page change
// costs.
void PagesSelectedAndPainted(WinBench& bench) {
  VGlobal* settings = GETGLOBAL();
  settings->SmartEditor = 0;
  TDocumentView view(PagedForm());
  view.Create();
  auto pages = [&] {
    for (int p = 0; p < kPages; ++p) {
      view.Canvas->SelectPage(p);
      Redraw(view.HWindow);
    }
  };
  HWND parent = Popup();
  HFONT font = FieldFont();
  // Holds the controls of the page now shown. The last set is destroyed together with its parent.
  std::vector<HWND> edits;
  bench.RunAlternating("10 pages of edit fields/smart editor off", pages,
                       "10 pages of edit fields/plain EDIT controls", [&] {
    for (int p = 0; p < kPages; ++p) {
      // The first page of a repetition clears away the last page of the one before.
      for (HWND e : edits) ::DestroyWindow(e);
      edits.clear();
      for (int i = 0; i < kPerPage; ++i) {
        const RECT r = FieldRect(i);
        HWND e = win::MakeWindow(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, HMENU(INT_PTR(100 + i)),
                                 ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(e, WM_SETFONT, WPARAM(font), TRUE);
        win::SetText(e, FieldText(p, i));
        edits.push_back(e);
      }
      Redraw(parent);
    }
  }, 9);
  ::DestroyWindow(parent);
  settings->SmartEditor = 1;
  bench.Run("10 pages of edit fields/smart editor on", pages, 1, 1500);
  bench.Ratio("10 pages of edit fields/smart editor off", "10 pages of edit fields/plain EDIT controls", 2.0);
  // The smart editor is held to a third of the time needed without it.
  bench.Ratio("10 pages of edit fields/smart editor on", "10 pages of edit fields/smart editor off", 1.0 / 3);
}

// 2,000 letters with an Enter after every 40, as the key messages of real typing.
void Keystrokes(HWND window) {
  // The messages go straight to the window procedure, past any message loop, so no
  // TranslateMessage makes the WM_CHAR; it has to be sent by hand between key down and key up.
  auto stroke = [window](WPARAM key, WPARAM ch) {
    ::SendMessageW(window, WM_KEYDOWN, key, 1);
    ::SendMessageW(window, WM_CHAR, ch, 1);
    ::SendMessageW(window, WM_KEYUP, key, 0xC0000001);
  };
  for (int i = 0; i < kTyped; ++i) {
    // Virtual-key codes of letters equal their capitals, so i = 27 sends key 'B' with character
    // 'b'.
    stroke('A' + i % 26, 'a' + i % 26);
    // True first at i = 39 and last at i = 1999, so there are 50 Enters and the text ends with an
    // empty line.
    if (i % kLine == kLine - 1) stroke(VK_RETURN, '\r');
  }
}

bool TypingIntoAFlowingField(WinBench& bench) {
  auto* form = new VFormInfo;
  form->Page(0)->Size = VPoint(440, 1400);
  form->Flags |= kFormPU;
  auto* info = new VEditElemInfo(VPoint(10, 10), VPoint(430, 30));
  info->Name = "flow";
  info->Attr.Style |= ES_MULTILINE;
  info->Flags |= kElemVisible | kElemFlow;
  // Room for the whole text: 2,000 letters and 50 line ends of two characters make 2,100.
  info->MaxLength = 4000;
  form->Page(0)->Elements.Add(info);
  TDocumentView view(form);
  view.Create();
  auto* field = dynamic_cast<VEditElem*>(view.Canvas->FindElem("flow"));
  if (!field) return false;
  HWND parent = Popup();
  // As tall as the field grows, so both show the whole text; it scrolls should the text not fit.
  HWND plain = win::MakeWindow(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
                               10, 10, 420, 700, parent, HMENU(INT_PTR(100)),
                               ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(plain, WM_SETFONT, WPARAM(FieldFont()), TRUE);
  ::SendMessageW(plain, EM_LIMITTEXT, 3999, 0);
  bench.RunAlternating("typing 2,000 characters/flowing edit field", [&] {
    // Each repetition starts from an empty field; otherwise the text would grow from run to run
    // and reach the limit. The plain side is emptied likewise.
    field->SetValue(const_cast<char*>(""));
    Keystrokes(field->HWindow);
  }, "typing 2,000 characters/plain multi-line EDIT", [&] {
    ::SetWindowTextW(plain, L"");
    Keystrokes(plain);
  }, 9);
  // These figures describe the text of the last repetition, and the plain control must be asked
  // before its parent is destroyed.
  const int lines = field->GetNumLines();
  const int grown = field->Attr.H;
  const int plainLines = int(::SendMessageW(plain, EM_GETLINECOUNT, 0, 0));
  ::DestroyWindow(parent);
  std::printf("lines typed: field %d (height %d), plain EDIT %d\n", lines, grown, plainLines);
  bench.Ratio("typing 2,000 characters/flowing edit field", "typing 2,000 characters/plain multi-line EDIT", 3.0);
  // Equal counts alone would also hold if both sides lost the same input, so the count must also
  // be 2000 / 40 + 1 = 51.
  return lines == plainLines && lines == kTyped / kLine + 1;
}

// Compiles and runs the source anew on each call, stepping until the status is no longer
// kBasRunning. Every failure gives -1, which cannot be taken for the expected 3.
double BareRun(const std::string& source) {
  VBasic basic(nullptr, source.c_str(), nullptr);
  if (!basic.Compile() || !basic.StartProc("MouseMove", "")) return -1;
  int status;
  while ((status = basic.Step()) == kBasRunning) {
  }
  return status == kBasFinished ? basic.GetResult().num : -1;
}

bool MouseMoveEvent(WinBench& bench) {
  GETGLOBAL()->ScriptLog = 0;
  GETGLOBAL()->SmartEditor = 0;  // the field has its window
  auto* form = new VFormInfo;
  form->Flags |= kFormPU;
  auto* info = new VEditElemInfo(VPoint(10, 10), VPoint(200, 30));
  info->Name = "moved";
  info->Flags |= kElemVisible;
  const std::string general = bench::GeneralCode();
  info->Scripts.Add(new VEventScript(kMouseMove, kHandler));
  info->Scripts.Add(new VEventScript(1, general.c_str()));
  form->Page(0)->Elements.Add(info);
  TDocumentView view(form);
  view.Create();
  VDocElem* field = view.Canvas->FindElem("moved");
  if (!field) return false;
  bool ok = true;
  // The same handler and general code that the field holds as two scripts, joined so that the bare
  // interpreter compiles equal text.
  const std::string source = std::string(kHandler) + "\r\n" + general;
  // ok gathers the results of both sides; after a wrong one the && skips further calls, and the
  // function returns false.
  bench.RunAlternating("mouse-move event/PlayEvent", [&] { ok = ok && field->PlayEvent(kMouseMove) == 3; },
                       "mouse-move event/bare interpreter", [&] { ok = ok && BareRun(source) == 3; }, 31, 20);
  bench.Ratio("mouse-move event/PlayEvent", "mouse-move event/bare interpreter", 1.2);
  return ok;
}

}  // namespace

bool RunFieldFigures(WinBench& bench) {
  PagesSelectedAndPainted(bench);
  // Runs with the smart editor on, as PagesSelectedAndPainted leaves it; MouseMoveEvent then turns
  // it off. Changing the order changes what is measured.
  const bool typed = TypingIntoAFlowingField(bench);
  const bool played = MouseMoveEvent(bench);
  if (!typed) std::printf("the flowing field and the plain EDIT took different texts\n");
  if (!played) std::printf("a mouse-move run missed its result\n");
  return typed && played;
}
