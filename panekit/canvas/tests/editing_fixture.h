#pragma once
// The editing and mouse-tool tests' world: a designer-kind test view inside a frame with
// the client's designer menu 1004 and accelerators 1100, fields that the designer can move
// and size, and mouse drags posted to the canvas with the key state they need.
#include <string>

#include "canvas_fixture.h"
#include "owl_test_util.h"
#include "vbitmap.h"
#include "vframe.h"
#include "vline.h"
#include "vtext.h"
#include "vtool.h"

// A test field with the real fields' geometry: its rectangle ends on its last pixel.
class DesignField : public TestField {
 public:
  using TestField::TestField;
  VRect GetDocElemRect() override {
    const VElemAttr& a = Info->Attr;
    return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H - 1);
  }
  VDrawTool* CreateDrawTool() override {
    VRect r = GetDocElemRect();
    return new VBoxTool(Parent, r, 1, 1);
  }
  void SetNewSize(const VRect& r) override {
    VElemAttr& a = Info->Attr;
    a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height() + 1;
    if (HWindow) MoveWindow(a.X, a.Y, a.W, a.H, true);
  }
  void Recreate() override {
    ++Recreated;
    const VElemAttr& a = Info->Attr;
    if (HWindow) MoveWindow(a.X, a.Y, a.W, a.H, true);
  }
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info) { return new DesignField(canvas, info); }
};

class EditingTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    for (int kind = kElemEdit; kind <= kElemSign; ++kind) VFormWindow::SetElemMaker(kind, &DesignField::Make);
    Settings->SnapToGrid = 0;
    Settings->SnapLines = 0;
    Settings->KeepTool = 0;
    Settings->LocalClipboard.ResetWrite();
    // The frame: the designer's menu bar and accelerators from the client's resources,
    // linked into the test program.
    Host = new TFrameWindow(nullptr, "designer test");
    Host->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    Host->Attr.X = 10, Host->Attr.Y = 10, Host->Attr.W = 640, Host->Attr.H = 520;
    Host->Attr.AccelTable = 1100;
    ASSERT_TRUE(Host->AssignMenu(1004));
    ASSERT_TRUE(Host->Create());
  }
  void TearDown() override {
    SetKeys(false, false);
    delete Host;
    CanvasTest::TearDown();
  }

  // A designer view in the frame on the form; the canvas has the focus, as when the
  // author works in it.
  VFormWindow* Designer(VFormInfo* form, int kind = kViewDesigner) {
    auto* view = new TestView(Host, kind, form, 1);
    view->Attr.X = 0, view->Attr.Y = 0;
    EXPECT_TRUE(view->Create());
    PumpPending();
    View = view;
    view->Canvas->SetFocus();
    return view->Canvas;
  }
  // One page of 300 x 200 with field "f" at (20, 20) 60 x 20 and a frame "r" from
  // (150, 40) to (249, 139).
  static VFormInfo* Sample() {
    VFormInfo* form = Form(1);
    form->Page(0)->Elements.Add(Edit("f", 20, 20, 60, 20));
    auto* frame = new VFrameDecoration(150, 40, 100, 100, 0, 1, 0);
    frame->Name = "r";
    form->Page(0)->Decorations.Add(frame);
    return form;
  }
  // Ctrl and Shift as GetKeyState reports them to the canvas.
  static void SetKeys(bool ctrl, bool shift) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }
  // A drag with the left button from one canvas point to another through a middle point,
  // as the system posts it.
  static void Drag(VFormWindow* canvas, POINT from, POINT to, bool ctrl = false, bool shift = false) {
    SetKeys(ctrl, shift);
    const WPARAM held = MK_LBUTTON | (ctrl ? MK_CONTROL : 0) | (shift ? MK_SHIFT : 0);
    const POINT mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    canvas->PostMessage(WM_LBUTTONDOWN, held, MAKELPARAM(from.x, from.y));
    canvas->PostMessage(WM_MOUSEMOVE, held, MAKELPARAM(mid.x, mid.y));
    canvas->PostMessage(WM_MOUSEMOVE, held, MAKELPARAM(to.x, to.y));
    canvas->PostMessage(WM_LBUTTONUP, held & ~MK_LBUTTON, MAKELPARAM(to.x, to.y));
    PumpPending();
    SetKeys(false, false);
  }
  static void Click(VFormWindow* canvas, POINT at) { Drag(canvas, at, at); }
  // Sent as the frame's menu sends it: from the focus up to the frame.
  void Command(int id) {
    Host->SendMessage(WM_COMMAND, id, 0);
    PumpPending();
  }
  static std::string Rect(const VRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  static VFrameDecoration* FrameOf(VFormWindow* canvas, const char* name) {
    return dynamic_cast<VFrameDecoration*>(canvas->Form->Current()->FindDecor(name));
  }

  TFrameWindow* Host = nullptr;
  TestView* View = nullptr;
};
