// The script contexts: what a field's or a form's script reaches, through the hosts.
#include "script_internal.h"

namespace {

// The hosts to ask, window library first when there is a window.
int Hosts(bool window, VScriptHost* out[2]) {
  // Hosts that are not registered are skipped, so the first n entries of out can be called without
  // a null check. Without a window the window host is left out even when it is registered.
  int n = 0;
  if (window && sk::WindowHost()) out[n++] = sk::WindowHost();
  if (sk::DataHost()) out[n++] = sk::DataHost();
  return n;
}

}  // namespace

// Both pointers are borrowed and never deleted here. Whether canvas is null decides which hosts
// are asked in every lookup below.
VFormContext::VFormContext(VFormInfo* form, VFormWindow* canvas) : form_(form), canvas_(canvas) {}

// There are two ways to answer 0. With no host to ask, the run gets an error that names the
// library; when hosts exist but none knows the field, 0 comes back without an error set here.
int VFormContext::Locate(VBasic* basic, const char* name, const char* property, VBaseObject& object) {
  VScriptHost* hosts[2];
  int n = Hosts(canvas_ != nullptr, hosts);
  if (n == 0) {
    sk::NotAvailable(basic, (std::string("[") + name + "]").c_str(), canvas_ ? "panekit" : "docmodel");
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    // Both start again at -1 for each host, so values left by one that answered 0 do not reach the
    // next.
    int page = -1, index = -1;
    if (hosts[i]->LocateField(form_, canvas_, name, page, index)) {
      object = VBaseObject(page, index, name, property);
      return 1;
    }
  }
  return 0;
}

int VFormContext::GetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) {
  VBaseObject object;
  if (!Locate(basic, name, property, object)) return 0;
  VScriptHost* hosts[2];
  int n = Hosts(canvas_ != nullptr, hosts);
  // The host that reads the value need not be the one that located the field: each is offered the
  // same page, index and names in turn.
  for (int i = 0; i < n; ++i)
    if (hosts[i]->GetField(form_, canvas_, &object, value)) return 1;
  return 0;
}

int VFormContext::SetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) {
  VBaseObject object;
  if (!Locate(basic, name, property, object)) return 0;
  VScriptHost* hosts[2];
  int n = Hosts(canvas_ != nullptr, hosts);
  // The first host that answers 1 ends the loop, so the value is not set a second time through the
  // other.
  for (int i = 0; i < n; ++i)
    if (hosts[i]->SetField(form_, canvas_, &object, value)) return 1;
  return 0;
}

int VFormContext::CallObjectMember(VBasic* basic, VRTType& result, const char* name, const char* member,
                                   int argc) {
  VBaseObject object;
  if (!Locate(basic, name, "", object)) return 0;
  VScriptHost* hosts[2];
  int n = Hosts(canvas_ != nullptr, hosts);
  for (int i = 0; i < n; ++i)
    if (hosts[i]->CallElemMemberFunc(form_, canvas_, basic, result, &object, member, argc)) return 1;
  return 0;
}

int VFormContext::CallMember(VBasic* basic, VRTType& result, const char* member, int argc) {
  const VFormMemberEntry* table = GetFormMemberTable();
  for (int i = 0; i < GetFormMemberCount(); ++i) {
    // The argument count is part of the match: InsertPage has one row for 1 argument and another
    // for 2. The answer 1 means that the method is known, even if its function then ended the run
    // with an error.
    if (table[i].argCount == argc && sk::SameName(table[i].name, member)) {
      table[i].function(form_, canvas_, basic, result);
      return 1;
    }
  }
  return 0;
}

const char* VFormContext::GetSelfName() {
  VScriptHost* hosts[2];
  int n = Hosts(canvas_ != nullptr, hosts);
  for (int i = 0; i < n; ++i)
    if (const char* name = hosts[i]->FormName(form_)) return name;
  return nullptr;
}

VElemContext::VElemContext(VDocElemInfo* info, VDocElem* field) : info_(info), field_(field) {}

VElemContext::~VElemContext() { delete form_; }

void VElemContext::SetFormContext(VFormContext* form) {
  // Without this check, setting the same context again would delete it and keep the dead pointer.
  if (form == form_) return;
  delete form_;
  form_ = form;
  // The form context receives the field's grants on top of its own. They are read at this moment,
  // so grants given to the field context later do not reach the form this way.
  if (form_) form_->SetGrants(GetGrants() | form_->GetGrants());
}

int VElemContext::GetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) {
  return form_ ? form_->GetObjectValue(basic, name, property, value) : 0;
}

int VElemContext::SetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) {
  return form_ ? form_->SetObjectValue(basic, name, property, value) : 0;
}

int VElemContext::CallObjectMember(VBasic* basic, VRTType& result, const char* name, const char* member,
                                   int argc) {
  return form_ ? form_->CallObjectMember(basic, result, name, member, argc) : 0;
}

int VElemContext::CallMember(VBasic* basic, VRTType& result, const char* member, int argc) {
  int kind = 0;
  VScriptHost* hosts[2];
  int n = Hosts(field_ != nullptr, hosts);
  for (int i = 0; i < n && kind == 0; ++i) kind = hosts[i]->FieldKind(info_);
  int count = 0;
  const VMemberEntry* entry = nullptr;
  // The kind's table goes before the common one, and the form comes last. SetAddress with 1
  // argument is found in the common table and acts on the field; with 2 arguments it matches no
  // field row and goes on to the form.
  if (const VMemberEntry* table = GetKindMemberTable(kind, count)) entry = FindMemberEntry(table, count, member, argc);
  if (!entry) entry = FindMemberEntry(GetCommonMemberTable(), GetCommonMemberCount(), member, argc);
  if (entry) {
    entry->function(info_, field_, basic, result);
    return 1;
  }
  return form_ ? form_->CallMember(basic, result, member, argc) : 0;
}

const char* VElemContext::GetSelfName() {
  VScriptHost* hosts[2];
  int n = Hosts(field_ != nullptr, hosts);
  for (int i = 0; i < n; ++i)
    if (const char* name = hosts[i]->FieldName(info_)) return name;
  return nullptr;
}

// The null canvas keeps the window host out of every lookup, so a missing host is reported as
// docmodel.
VServerContext::VServerContext(VFormInfo* form, VServerInfo* server) : VFormContext(form, nullptr), server_(server) {}
