// 1,000 moves of one field of a 10-page, 200-field designer form by posted mouse drags, each
// release recording a snapshot (undo depth 1,000), then 999 undos and 999 redos; beside the
// bare work of the same counts: packing the form into a fresh pack, and unpacking the same
// snapshot with the same page selected and painted.
#include "panekit_undo.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "owl.h"
#include "vbaseformview.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "winbench.h"

namespace {

// The depth equals the number of moves, so the undo list has room for a snapshot of every drag.
constexpr int kPages = 10, kFieldsPerPage = 20, kMoves = 1000, kDepth = 1000;

// Reports the designer kind and uses the designer traits, since the run drags fields and sends
// undo commands.
class TUndoView : public VPagedFormView {
 public:
  explicit TUndoView(VFormInfo* form) : VPagedFormView(nullptr, kDesignerTraits) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 700, Attr.H = 700;
    Canvas = new VFormWindow(this, form, 0, 3, 1);
  }
  int ViewKind() override { return kViewDesigner; }
  void SetFormCaption(const char*) override {}
};

VFormInfo* UndoForm() {
  auto* form = new VFormInfo;
  form->Flags |= kFormPU;
  for (int p = 0; p < kPages; ++p) {
    // A new form already has page 0, so nine pages are added.
    if (p) form->AddNewPage();
    VFormPage* page = form->Page(p);
    page->Size = VPoint(600, 620);
    page->Name = ("P" + std::to_string(p)).c_str();
    for (int i = 0; i < kFieldsPerPage; ++i) {
      // Four columns and five rows: field 0 lies at (20, 20), field 19 at (440, 460) and ends at
      // (560, 484), inside the page.
      const int x = 20 + (i % 4) * 140, y = 20 + (i / 4) * 110;
      auto* e = new VEditElemInfo(VPoint(x, y), VPoint(x + 120, y + 24));
      e->Name = ("p" + std::to_string(p) + "f" + std::to_string(i)).c_str();
      e->Text = "Text of the field";
      page->Elements.Add(e);
    }
  }
  form->CurrentPage = 0;
  return form;
}

// Handles the messages waiting now and returns. It needs the TApplication that main creates;
// without one it does nothing.
void Pump() {
  if (TApplication* app = GetApplicationObject()) app->PumpWaitingMessages();
}

// Nanoseconds from an arbitrary start, so the difference of two calls is what counts.
double Now() {
  LARGE_INTEGER freq, t;
  ::QueryPerformanceFrequency(&freq);
  ::QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1e9 / double(freq.QuadPart);
}

}  // namespace

bool RunUndoFigures(WinBench& bench) {
  VGlobal* settings = GETGLOBAL();
  // Kept to be put back at the end, since the settings are shared by the whole program.
  const int16_t depth = settings->UndoDepth, snap = settings->SnapToGrid, smart = settings->SmartEditor;
  settings->UndoDepth = kDepth;
  // Snapping to main's grid of 8 would interfere with moves of 4 pixels.
  settings->SnapToGrid = 0;
  settings->SmartEditor = 0;
  bool met = true;
  {
    // The block ends the view before the settings are restored, so it runs under one set of values
    // throughout.
    TUndoView view(UndoForm());
    view.Create();
    Pump();
    VFormWindow* canvas = view.Canvas;
    // The field p0f0 at (20, 20): each drag moves it 4 pixels right or back.
    const double start = Now();
    for (int i = 0; i < kMoves; ++i) {
      // An even drag presses at x 30 and releases at 34, taking the field from 20 to 24; an odd
      // one presses at 34 and returns to 30. The press thus lands 10 pixels inside the field each
      // time.
      const int x = 30 + (i % 2) * 4, to = x + (i % 2 ? -4 : 4);
      canvas->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 30));
      canvas->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 30));
      canvas->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, 30));
      // Handles each drag before the next is posted, so the measured time includes the work its
      // messages cause.
      Pump();
    }
    std::printf("%-44s %10d drags %17.1f ns/op\n", "field drags with a snapshot each", kMoves,
                (Now() - start) / kMoves);
    VFormInfo* form = canvas->Form;
    bench.RunAlternating("AddUndo (depth 1000)", [&] { canvas->AddUndo(); },
                         "VFormInfo::Pack into a fresh pack", [&] {
                           // Made anew in each repetition, so the cost of growing an empty pack
                           // belongs to the figure.
                           AMemPack pack;
                           form->Pack(&pack);
                         }, kMoves);
    long long bytes = 0;
    for (int i = 0; i < canvas->Undo.Count(); ++i) bytes += canvas->Undo[short(i)].Length();
    // The conditional keeps an empty list from dividing by zero.
    std::printf("snapshots kept: %d, %.1f MB (%lld bytes a form)\n", canvas->Undo.Count(),
                double(bytes) / (1 << 20), canvas->Undo.Count() ? bytes / canvas->Undo.Count() : 0);
    // Ratio stands before && met so that it is called even after an earlier miss; the two below do
    // the same.
    met = bench.Ratio("AddUndo (depth 1000)", "VFormInfo::Pack into a fresh pack", 1.2) && met;

    AMemPack& same = canvas->Undo[short(canvas->Undo.Count() - 1)];
    const auto bare = [&] {
      // Every repetition reads the same pack, so reading must go back to its start first.
      same.ResetRead();
      // The unpacked form is thrown away; the canvas keeps its own and merely selects and paints
      // page 0.
      VFormInfo copy;
      copy.UnPack(&same);
      canvas->SelectPage(0);
      canvas->Invalidate(false);
      Pump();
    };
    // 1,000 snapshots have 999 steps between them, hence kMoves - 1. The undos must come first,
    // because they give the redos below something to redo.
    bench.RunAlternating("undo (1118), painted", [&] {
      canvas->SendMessage(WM_COMMAND, 1118, 0);
      Pump();
    }, "unpack + SelectPage, painted (for undo)", bare, kMoves - 1);
    bench.RunAlternating("redo (1101), painted", [&] {
      canvas->SendMessage(WM_COMMAND, 1101, 0);
      Pump();
    }, "unpack + SelectPage, painted (for redo)", bare, kMoves - 1);
    std::printf("undo position after the redos: %d\n", canvas->UndoPos);
    met = bench.Ratio("undo (1118), painted", "unpack + SelectPage, painted (for undo)", 1.5) && met;
    met = bench.Ratio("redo (1101), painted", "unpack + SelectPage, painted (for redo)", 1.5) && met;
  }
  settings->UndoDepth = depth;
  settings->SnapToGrid = snap;
  settings->SmartEditor = smart;
  return met;
}
