#pragma once
// A property sheet for the tests: a popup window with a property view as its client,
// registered as panekit's current sheet, bound and filled by designer canvases as the
// sheet window will be. Also the reading of a property form as a table of ids, and the
// data model's boxes recorded instead of shown.
#include <map>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "dmboxes.h"
#include "panehandles.h"
#include "vpropview.h"
#include "vsheetlink.h"

class TestSheet : public TWindow, public VPropSheetSide {
 public:
  TestSheet() : TWindow(nullptr, "sheet") {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    Attr.X = 40, Attr.Y = 40, Attr.W = 340, Attr.H = 460;
    View = new VPropView(nullptr);
    View->SetParent(this);
  }
  ~TestSheet() override {
    SetSheetSide(nullptr);
    SETPROPSHT(nullptr);
  }
  // Registered as the current sheet once its windows exist.
  bool Install() {
    if (!Create() || !View->Create()) return false;
    SETPROPSHT(reinterpret_cast<VPropSht*>(this));
    SetSheetSide(this);
    return true;
  }
  void SetState(VFormWindow* canvas, VFormInfo* propForm) override {
    Bound = canvas;
    ++States;
    View->Canvas->LoadForm(propForm);
  }
  void SetPropValue(const char* id, void* value) override {
    Values.emplace_back(id ? id : "");
    View->SetPropShtValue(id, value);
  }
  VFormWindow* BoundCanvas() override { return Bound; }
  TWindow* SheetWindow() override { return this; }

  VPropView* View;
  VFormWindow* Bound = nullptr;
  int States = 0;
  std::vector<std::string> Values;  // the ids written into the sheet, in order
};

// The values of a property form by field name: edit texts, check states and choice
// selections as decimal texts.
inline std::map<std::string, std::string> PropTable(VFormInfo& form) {
  std::map<std::string, std::string> table;
  for (int p = 0; p < form.PageCount(); ++p)
    for (int i = 0; i < form.Page(p)->ElemCount(); ++i) {
      VDocElemInfo* field = form.Page(p)->Elem(i);
      std::string value;
      if (auto* e = dynamic_cast<VEditElemInfo*>(field)) value = e->Text.Val();
      else if (auto* c = dynamic_cast<VCheckBoxInfo*>(field)) value = std::to_string(c->State);
      else if (auto* l = dynamic_cast<VComboBoxInfo*>(field)) value = std::to_string(l->Selection);
      else continue;
      table[field->Name.Val()] = value;
    }
  return table;
}

// Records the data model's boxes and answers OK.
class BoxRecorder {
 public:
  BoxRecorder() : previous_(SetMarkupBoxHook(&Record)) { Texts().clear(); }
  ~BoxRecorder() { SetMarkupBoxHook(previous_); }
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }

 private:
  static int Record(const char* text, const char* caption, unsigned) {
    Texts().push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return kBoxAnswerOk;
  }
  VMarkupBoxHook previous_;
};
