// The form's own property form for the designer's property sheet, and handing it over.
#include "vbaseformview.h"
#include "vdoc.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vsheetlink.h"

namespace {

// The page's fields ("34") or decorations ("35") by page: "page:\r\n" and "   name\r\n".
AString ObjectList(VFormInfo& form, bool fields) {
  AString text;
  for (int p = 0; p < form.PageCount(); ++p) {
    VFormPage* page = form.Page(p);
    const int n = fields ? page->ElemCount() : page->DecorCount();
    if (n == 0) continue;
    text += page->Name;
    text += ":\r\n";
    for (int i = 0; i < n; ++i) {
      text += "   ";
      text += fields ? page->Elem(i)->Name : page->Decor(i)->Name;
      text += "\r\n";
    }
  }
  return text;
}

void SetText(VFormInfo& form, const char* id, const AString& text) {
  form.SetFieldValue(id, const_cast<char*>(text.Val()));
}

}  // namespace

VFormInfo* VFormWindow::CreatePropInfo() {
  auto* props = new VFormInfo;
  VGlobal* settings = GETGLOBAL();
  AMemPack* stream = settings ? settings->GetFormStream(0) : nullptr;
  // Without its system form the property form is a bare new form.
  if (stream && stream->Length()) props->UnPack(stream);
    AString width, height;
  width += int16_t(GetPaperW());
  height += int16_t(GetPaperH());
  SetText(*props, "4", width);
  SetText(*props, "5", height);
  SetText(*props, "100", Form->Name);
  SetText(*props, "33", Form->Current() ? Form->Current()->Name : AString());
  SetText(*props, "40", Form->Description);
  SetText(*props, "41", Form->Creator);
  SetText(*props, "42", Form->Version);
  SetText(*props, "34", ObjectList(*Form, true));
  SetText(*props, "35", ObjectList(*Form, false));
  int16_t query = Form->Flags & kFormQuery ? 1 : 0;
  props->SetFieldValue("113", &query);
  return props;
}

void VFormWindow::SetPropSht(VFormInfo* propForm) { pk::SheetSetState(this, propForm); }

void VFormWindow::ElemChangeValue(const char* id, void* value) {
  switch (ViewKind()) {
    case kViewDesigner: pk::SheetSetPropValue(id, value); return;
    case kViewProperty: return;
    default:
      Modified = 1;
      if (Form->Document) Form->Document->ModifyTime.SetTime(TBorlandTime());
  }
}
