// What scripts reach of the canvas: its timer, pages, window and client area. Registered
// as scriptkit's window host while panekit is loaded; the rest goes on to the data model.
#include <algorithm>
#include <climits>
#include <cmath>

#include "scriptkit.h"
#include "vdocelem.h"
#include "veditelem.h"
#include "vfieldmembers.h"
#include "vformwindow.h"
#include "vglobal.h"

namespace {

// A script's number as a 16-bit page size; 0 when it is none.
int16_t Size16(const VRTType& value) {
  if (!value.IsNumber() || !std::isfinite(value.num)) return 0;
  return static_cast<int16_t>(std::clamp(value.num, 0.0, double(INT16_MAX)));
}

// The page a script names, null outside the form.
VFormPage* PageOf(VFormInfo* form, const VRTType& value) {
  if (!value.IsNumber() || !std::isfinite(value.num)) return nullptr;
  if (value.num < 0 || value.num >= form->PageCount()) return nullptr;
  return form->Page(static_cast<int>(value.num));
}

// The number of a client context, released at once: the script cannot keep it.
double ClientDCNumber(HWND window) {
  HDC dc = ::GetDC(window);
  if (dc) ::ReleaseDC(window, dc);
  return double(reinterpret_cast<uintptr_t>(dc));
}

class CanvasHost : public VScriptHost {
 public:
  int CallFormMember(VFormInfo* form, VFormWindow* canvas, const char* member, int argc,
                     VBasic* basic, VRTType& result) override {
    if (!canvas || !form) return 0;
    if (IsMember(member, argc, "SetTimer", 1)) {
      canvas->MySetTimer(MemberArg(basic, 0));
    } else if (IsMember(member, argc, "KillTimer", 0)) {
      VRTType zero(0.0);
      canvas->MySetTimer(zero);
    } else if (IsMember(member, argc, "GetCurrentPage", 0)) {
      result.SetNumber(form->CurrentPage);
    } else if (IsMember(member, argc, "GetHWND", 0)) {
      result.SetNumber(double(reinterpret_cast<uintptr_t>(canvas->GetHandle())));
    } else if (IsMember(member, argc, "GetClientHDC", 0)) {
      result.SetNumber(ClientDCNumber(canvas->GetHandle()));
    } else if (IsMember(member, argc, "GetPageWidth", 1) || IsMember(member, argc, "GetPageHeight", 1)) {
      VFormPage* page = PageOf(form, MemberArg(basic, 0));
      const bool width = IsMember(member, argc, "GetPageWidth", 1);
      result.SetNumber(page ? (width ? page->Size.x : page->Size.y) : 0);
    } else if (IsMember(member, argc, "SetPageWidth", 2) || IsMember(member, argc, "SetPageHeight", 2)) {
      SetPageSize(form, canvas, IsMember(member, argc, "SetPageWidth", 2), basic);
    } else {
      return 0;
    }
    return 1;
  }

  // The members of a field with a window that act on the window; the rest are the data
  // model's.
  int CallFieldMember(VDocElemInfo*, VDocElem* field, const char* member, int argc, VBasic* basic,
                      VRTType& result) override {
    TWindow* w = field ? field->GetWindowPtr() : nullptr;
    if (!w) return 0;
    if (IsMember(member, argc, "SetValue", 1)) {
      field->SetVRTType(MemberArg(basic, 0));
    } else if (IsMember(member, argc, "GetValue", 0)) {
      field->GetVRTType(result);
    } else if (IsMember(member, argc, "SetTimer", 1)) {
      field->MySetTimer(MemberArg(basic, 0));
    } else if (IsMember(member, argc, "KillTimer", 0)) {
      VRTType zero(0.0);
      field->MySetTimer(zero);
    } else if (IsMember(member, argc, "GetHWND", 0)) {
      result.SetNumber(double(reinterpret_cast<uintptr_t>(w->GetHandle())));
    } else if (IsMember(member, argc, "GetClientHDC", 0)) {
      result.SetNumber(ClientDCNumber(w->GetHandle()));
    } else if (auto* edit = dynamic_cast<VEditElem*>(field)) {
      return edit->CallEditMember(member, argc, basic, result);
    } else {
      return pk::CallKindMember(field, member, argc, basic, result);
    }
    return 1;
  }

  // Fields with a window answer first; a windowless single-line edit field of the
  // current page gets its window on demand while the smart editor is on.
  int LocateField(VFormInfo*, VFormWindow* canvas, const char* name, int& page, int& index) override {
    VDocElem* field = canvas ? Reach(canvas, name) : nullptr;
    if (!field) return 0;
    page = canvas->Form->CurrentPage;
    index = -1;
    return 1;
  }
  int SetField(VFormInfo*, VFormWindow* canvas, VBaseObject* object, VRTType& value) override {
    VDocElem* field = canvas && object ? Reach(canvas, object->FieldName.Val()) : nullptr;
    if (!field) return 0;
    if (object->PropertyName.Len()) field->SetVRTProp(object->PropertyName.Val(), value);
    else field->SetVRTType(value);
    return 1;
  }
  int GetField(VFormInfo*, VFormWindow* canvas, VBaseObject* object, VRTType& value) override {
    VDocElem* field = canvas && object ? Reach(canvas, object->FieldName.Val()) : nullptr;
    if (!field) return 0;
    if (object->PropertyName.Len()) field->GetVRTProp(object->PropertyName.Val(), value);
    else field->GetVRTType(value);
    return 1;
  }
  int CallElemMemberFunc(VFormInfo*, VFormWindow* canvas, VBasic* basic, VRTType& result,
                         VBaseObject* object, const char* member, int argc) override {
    if (!canvas || !object || object->PropertyName.Len()) return 0;
    VDocElem* field = canvas->FindElem(object->FieldName.Val());
    return field ? field->CallMemberFunc(basic, result, member, argc) : 0;
  }

 private:
  static VDocElem* Reach(VFormWindow* canvas, const char* name) {
    if (VDocElem* field = canvas->FindElem(name)) return field;
    VGlobal* settings = GETGLOBAL();
    VFormPage* page = canvas->Form->Current();
    if (!settings || !settings->SmartEditor || !page || !name) return nullptr;
    for (int i = 0; i < page->ElemCount(); ++i) {
      VDocElemInfo* info = page->Elem(i);
      if (info->Kind == kElemEdit && !(info->Attr.Style & 0x0004) && info->Name == name)
        return canvas->FindElem(info);
    }
    return nullptr;
  }
  static void SetPageSize(VFormInfo* form, VFormWindow* canvas, bool width, VBasic* basic) {
    VFormPage* page = PageOf(form, MemberArg(basic, 0));
    if (!page) return;
    (width ? page->Size.x : page->Size.y) = Size16(MemberArg(basic, 1));
    if (page == form->Current() && canvas->GetHandle()) canvas->Resize();
  }
};

// Registered while panekit is loaded.
struct Registration {
  CanvasHost host;
  Registration() { SetScriptWindowHost(&host); }
  ~Registration() { SetScriptWindowHost(nullptr); }
} gRegistration;

}  // namespace
