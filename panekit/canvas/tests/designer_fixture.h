#pragma once
// The designer's test world: a frame with the designer's menu 1004 and accelerator table
// 1100 of the client's resources, holding a designer-kind test view on a form; commands
// reach the canvas as the frame routes them from the focus.
#include <functional>
#include <vector>

#include "canvas_fixture.h"
#include "modal_steps.h"
#include "vbuttonelem.h"
#include "vcheckboxelem.h"
#include "vcomboboxelem.h"
#include "veditelem.h"
#include "vlinkelem.h"
#include "vlistboxelem.h"
#include "vsignelem.h"
#include "vtableelem.h"
#include "vdecor.h"
#include "vtool.h"

class DesignerTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Settings->UndoDepth = 1000;
    // The real field windows of every kind.
    const VElemMaker makers[] = {&VEditElem::Make,   &VComboBoxElem::Make,   &VListBoxElem::Make,
                                 &VCheckBoxElem::Make, &VButtonElem::Make,   &VTableElem::Make,
                                 &VLinkedFileElem::Make, &VSignatureElem::Make};
    for (int kind = kElemEdit; kind <= kElemSign; ++kind) VFormWindow::SetElemMaker(kind, makers[kind - 1]);
    Host = new TFrameWindow(nullptr, "designer");
    Host->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    Host->Attr.X = 10, Host->Attr.Y = 10, Host->Attr.W = 640, Host->Attr.H = 520;
    Host->Attr.AccelTable = 1100;
    ASSERT_TRUE(Host->AssignMenu(1004));
    ASSERT_TRUE(Host->Create());
  }
  void TearDown() override {
    delete Host;
    CanvasTest::TearDown();
  }

  // A view of that kind in the frame, whose canvas the commands then come from.
  TestView* Open(VFormInfo* form, int kind = kViewDesigner) {
    auto* view = new TestView(Host, kind, form, 1);
    EXPECT_TRUE(view->Create());
    PumpPending();
    Target = view->Canvas;
    return view;
  }
  // A menu or key command as the frame gets it while the author works on the canvas.
  void Command(uint id) {
    if (Target && Target->HWindow) ::SetFocus(Target->HWindow);
    Host->SendMessage(WM_COMMAND, id, 0);
    PumpPending();
  }
  // Runs the code while the steps answer the modal dialogs and boxes it opens.
  static void WithDialogs(std::vector<TModalSteps::Step> steps, const std::function<void()>& code) {
    TModalSteps driver(std::move(steps));
    code();
  }
  static VRect Rect(int l, int t, int r, int b) { return VRect(l, t, r, b); }
  static int Decorations(VFormWindow* c) { return c->Form->Current()->DecorCount(); }
  static int Elements(VFormWindow* c) { return c->Form->Current()->ElemCount(); }

  TFrameWindow* Host = nullptr;
  VFormWindow* Target = nullptr;
};
