#pragma once
// The canvas tests' world: an application, a settings record on the test's working
// folder, a test user, a popup frame, test views of every kind and a small field class
// that the canvas makes for every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl_test_util.h"
#include "platform_capture.h"
#include "postkit.h"
#include "vbaseformview.h"
#include "vdocelem.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vroute.h"

// A field window of any kind: a plain child window over the field's rectangle.
class TestField : public VDocElem, public TWindow {
 public:
  TestField(VFormWindow* canvas, VDocElemInfo* info) : VDocElem(info), TWindow(canvas, "") {
    Attr.Style = WS_CHILD | WS_VISIBLE | (info->Attr.Style & kStyleDisabled);
    Attr.X = info->Attr.X, Attr.Y = info->Attr.Y, Attr.W = info->Attr.W, Attr.H = info->Attr.H;
    info->SetupInfo();
  }
  ~TestField() override { ++Deleted; }
  TWindow* GetWindowPtr() override { return this; }
  VRect GetDocElemRect() override {
    return VRect(Info->Attr.X, Info->Attr.Y, Info->Attr.X + Info->Attr.W, Info->Attr.Y + Info->Attr.H);
  }
  void Recreate() override { ++Recreated; }
  void UpdateInfo() override { ++Updated; }
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info) { return new TestField(canvas, info); }

  int Recreated = 0;
  int Updated = 0;
  static inline int Deleted = 0;
};

// A view that answers a given kind, with the traits of the view of that kind.
class TestView : public VPagedFormView {
 public:
  TestView(TWindow* parent, int kind, VFormInfo* form, int ownsForm)
      : VPagedFormView(parent, Traits(kind)), Kind(kind) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.W = 500;
    Attr.H = 400;
    Canvas = new VFormWindow(this, form, 0, 3, ownsForm);
  }
  int ViewKind() override { return Kind; }
  void SetFormCaption(const char* name) override { Caption = name ? name : ""; }
  static const VViewTraits& Traits(int kind) {
    return kind == kViewDesigner ? kDesignerTraits : kind == kViewProperty ? kPropertyTraits : kDocumentTraits;
  }
  int Kind;
  std::string Caption;
};

class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("panekit_canvas_test");
  }
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    Settings = GETGLOBAL();
    Quiet.boxes.clear();  // the settings record's box that no mail session runs here
    Settings->SmartEditor = 0;
    Settings->UndoDepth = 16;
    Me = new PKAddress("TEST USER");
    Previous = OwnAddress;
    OwnAddress = Me;
    for (int kind = kElemEdit; kind <= kElemSign; ++kind) VFormWindow::SetElemMaker(kind, &TestField::Make);
    Frame = new TWindow(nullptr, "canvas test");
    Frame->Attr.Style = WS_POPUP | WS_VISIBLE;
    Frame->Attr.X = 20, Frame->Attr.Y = 20, Frame->Attr.W = 560, Frame->Attr.H = 460;
    ASSERT_TRUE(Frame->Create());
  }
  void TearDown() override {
    delete Frame;
    PumpPending();
    for (int kind = kElemEdit; kind <= kElemSign; ++kind) VFormWindow::SetElemMaker(kind, nullptr);
    OwnAddress = Previous;
    delete Me;
    DELETEGLOBAL();
  }

  // A view of that kind on the form, made as a window of the test frame.
  TestView* MakeView(int kind, VFormInfo* form, int ownsForm = 1) {
    auto* view = new TestView(Frame, kind, form, ownsForm);
    EXPECT_TRUE(view->Create());
    PumpPending();
    return view;
  }

  static VEditElemInfo* Edit(const char* name, int x, int y, int w, int h, uint32_t style = 0) {
    auto* e = new VEditElemInfo(VPoint(x, y), VPoint(x + w, y + h));
    e->Name = name;
    e->Attr.Style |= style;
    return e;
  }
  // A form of `pages` pages of 300 x 200, named "P0", "P1" ...
  static VFormInfo* Form(int pages) {
    auto* form = new VFormInfo;
    form->Page(0)->Name = "P0";
    for (int i = 1; i < pages; ++i) {
      form->AddNewPage();
      form->Page(i)->Name = ("P" + std::to_string(i)).c_str();
    }
    for (int i = 0; i < pages; ++i) form->Page(i)->Size = VPoint(300, 200);
    form->CurrentPage = 0;
    return form;
  }
  static std::vector<VDocElem*> Fields(VFormWindow* canvas) {
    std::vector<VDocElem*> fields;
    for (TWindow* child : canvas->GetChildren())
      if (auto* f = dynamic_cast<VDocElem*>(child)) fields.push_back(f);
    return fields;
  }
  static TWindow* WindowOf(VFormWindow* canvas, const char* name) {
    VDocElem* f = canvas->FindElem(name);
    return f ? f->GetWindowPtr() : nullptr;
  }

  ACapturePlatform Quiet;  // boxes of the data model are recorded, not shown
  VGlobal* Settings = nullptr;
  PKAddress* Me = nullptr;
  PKAddress* Previous = nullptr;
  TWindow* Frame = nullptr;
};
