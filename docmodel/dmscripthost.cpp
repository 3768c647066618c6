/*
 * Answers the script library's questions about fields and forms straight from the data model,
 * ignoring the window arguments. A member call is matched by name and argument count, then passed
 * to the field or form object; 1 means the member was recognised and 0 that it was not. The host
 * keeps no state of its own, and one instance serves the whole library. Registering gives the
 * script library a pointer to it along with the script functions, and unregistering takes both
 * back.
 */
#include "dmscripthost.h"

#include "scriptkit.h"
#include "vfields.h"
#include "vform.h"
#include "vtable.h"

namespace {

// Address members that a field of whatever kind accepts. Only GetAddress fills `result`; the
// others leave it as it came.
int AddressMember(VDocElemInfo* info, const char* member, int argc, VBasic* basic, VRTType& result) {
  if (IsMember(member, argc, "SetAddress", 1))
    info->SetAddress(MemberArg(basic, 0));
  else if (IsMember(member, argc, "GetAddress", 0))
    info->GetAddress(result);
  else if (IsMember(member, argc, "AddAddressToCopy", 1))
    info->AddAddressToCopy(MemberArg(basic, 0));
  else if (IsMember(member, argc, "AddAddressToReceiptor", 1))
    info->AddAddressToReceiptor(MemberArg(basic, 0));
  else if (IsMember(member, argc, "AddAddressToWriteAccess", 1))
    info->AddAddressToWriteAccess(MemberArg(basic, 0));
  else if (IsMember(member, argc, "AddAddressToVisibleAccess", 1))
    info->AddAddressToVisibleAccess(MemberArg(basic, 0));
  else
    return 0;
  return 1;
}

// Members that depend on the field's class, found by dynamic_cast; 0 lets the caller try the
// address members next.
int KindMember(VDocElemInfo* info, const char* member, int argc, VBasic* basic, VRTType& result) {
  if (IsMember(member, argc, "AddString", 1)) {
    // The comma runs the call, then answers 1.
    if (auto* combo = dynamic_cast<VComboBoxInfo*>(info)) return combo->MyAddString(MemberArg(basic, 0)), 1;
    if (auto* list = dynamic_cast<VListBoxInfo*>(info)) return list->MyAddString(MemberArg(basic, 0)), 1;
    return 0;
  }
  // From here on only tables have members of their own.
  auto* table = dynamic_cast<VTableInfo*>(info);
  if (!table) return 0;
  if (IsMember(member, argc, "SetCell", 3))
    table->SetCell(MemberArg(basic, 0), MemberArg(basic, 1), MemberArg(basic, 2));
  else if (IsMember(member, argc, "GetCell", 2))
    table->GetCell(MemberArg(basic, 0), MemberArg(basic, 1), result);
  else
    return 0;
  return 1;
}

class VDataScriptHost : public VScriptHost {
 public:
  int CallFieldMember(VDocElemInfo* info, VDocElem*, const char* member, int argc, VBasic* basic,
                      VRTType& result) override {
    if (!info) return 0;
    // The || stops at the first group that takes the member, so a call is never carried out twice.
    return KindMember(info, member, argc, basic, result) ||
           AddressMember(info, member, argc, basic, result);
  }

  int CallFormMember(VFormInfo* form, VFormWindow*, const char* member, int argc, VBasic* basic,
                     VRTType& result) override {
    if (!form) return 0;
    if (IsMember(member, argc, "AddElem", 1)) {
      // Without a page argument the element goes to the form's current page.
      form->AddElem(MemberArg(basic, 0).GetString(), result, form->CurrentPage);
    } else if (IsMember(member, argc, "AddElem", 2)) {
      VRTType& page = MemberArg(basic, 1);
      // A page that is not a number adds nothing and leaves `result` alone, yet the call still
      // counts as recognised.
      if (page.IsNumber()) form->AddElem(MemberArg(basic, 0).GetString(), result, page.num);
    } else if (IsMember(member, argc, "SetAddress", 2)) {
      form->SetAddress(MemberArg(basic, 0).GetString(), MemberArg(basic, 1).GetString());
    } else if (IsMember(member, argc, "NumPages", 0)) {
      form->NumPages(result);
    } else if (IsMember(member, argc, "NumElem", 0)) {
      form->NumElem(result);
    } else {
      return 0;
    }
    return 1;
  }

  // Searches pages and their elements in order, and the first match wins. Both positions count
  // from 0: the second element of the first page gives page 0, index 1. When nothing matches,
  // `page` and `index` stay unchanged.
  int LocateField(VFormInfo* form, VFormWindow*, const char* name, int& page, int& index) override {
    if (!form || !name) return 0;
    for (int p = 0; p < form->PageCount(); ++p)
      for (int e = 0; e < form->Page(p)->ElemCount(); ++e)
        if (form->Page(p)->Elem(e)->Name == name) {
          page = p;
          index = e;
          return 1;
        }
    return 0;
  }

  int SetField(VFormInfo* form, VFormWindow*, VBaseObject* object, VRTType& value) override {
    return form ? form->SetField(object, value) : 0;
  }

  int GetField(VFormInfo* form, VFormWindow*, VBaseObject* object, VRTType& value) override {
    return form ? form->GetField(object, value) : 0;
  }

  int CallElemMemberFunc(VFormInfo* form, VFormWindow*, VBasic* basic, VRTType& result,
                         VBaseObject* object, const char* member, int argc) override {
    return form ? form->CallElemMemberFunc(basic, result, object, member, argc) : 0;
  }

  int FieldKind(VDocElemInfo* info) override {
    // Kinds outside the range kElemEdit to kElemSign answer 0, as a null field does.
    return info && info->Kind >= kElemEdit && info->Kind <= kElemSign ? info->Kind : 0;
  }

  const char* FieldName(VDocElemInfo* info) override { return info ? info->Name.Val() : nullptr; }
  const char* FormName(VFormInfo* form) override { return form ? form->Name.Val() : nullptr; }
};

}  // namespace

namespace dm {

// Built on the first call, so it is ready whenever registration happens during loading.
VScriptHost& DataScriptHost() {
  static VDataScriptHost host;
  return host;
}

void RegisterScriptHost() {
  SetScriptDataHost(&DataScriptHost());
  RegisterScriptFunctions();
}

// Undoes the registration in reverse order; clearing the host keeps the script library from
// holding a pointer into an unloaded library.
void UnregisterScriptHost() {
  UnregisterScriptFunctions();
  SetScriptDataHost(nullptr);
}

}  // namespace dm
