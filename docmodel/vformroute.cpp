// The form's route for the current user: next addressees, passed marks, the road map,
// keeping the route in step with the fields' addresses, and the open-field list.
#include <cstdio>
#include <string>

#include "platform.h"
#include "vform.h"
#include "vroute.h"

namespace {

const char kNoField[] = "Can't find field: ";
const char kSystemError[] = "System error";

bool Passed(const VRoutePoint* point) { return (point->Ref.RefFlags & VElemReference::kPassed) != 0; }

void ReportMissing(const VRoutePoint* point) {
  const std::string text = std::string(kNoField) + point->Ref.Name.Val();
  APlatform::Current().ShowMessage(text.c_str(), kSystemError);
}

// Whether a list holds the current user; without a mail session it holds nobody.
bool HoldsUser(const PKAddress& list) { return list.Contains(nullptr) != 0; }

}  // namespace

VRoutePoint* VFormInfo::RoutePoint(int i) const {
  if (i < 0 || i >= Route.Count()) return nullptr;
  return static_cast<VRoutePoint*>(Route[static_cast<short>(i)]);
}

VDocElemInfo* VFormInfo::RouteField(int i) const {
  VRoutePoint* point = RoutePoint(i);
  return point ? FindElem(point->Ref, 0) : nullptr;
}

void VFormInfo::GetFirstRouteOrder(PKAddress& out) const {
  for (int i = 0; i < Route.Count(); ++i) {
    if (Passed(RoutePoint(i))) continue;
    if (VDocElemInfo* field = RouteField(i)) out = field->Address;
    return;
  }
}

void VFormInfo::GetFirstCopyRouteOrder(PKAddress& out) const {
  for (int i = 0; i < Route.Count(); ++i) {
    if (Passed(RoutePoint(i))) continue;
    if (VDocElemInfo* field = RouteField(i)) out = field->CopyList;
    return;
  }
}

// The walk of both marking functions: `started` when a pending point with a field was
// found, `stopped` when the walk ended at a field that does not hold `address`.
int VFormInfo::MarkFromFirstPending(PKAddress& address, bool& started, bool& stopped) {
  started = stopped = false;
  int marked = 0;
  for (int i = 0; i < Route.Count(); ++i) {
    VRoutePoint* point = RoutePoint(i);
    if (!started && Passed(point)) continue;
    VDocElemInfo* field = RouteField(i);
    if (!field) {
      ReportMissing(point);
      continue;
    }
    started = true;
    if (!field->Address.Contains(&address)) {
      stopped = true;
      break;
    }
    point->Ref.RefFlags |= VElemReference::kPassed;
    ++marked;
  }
  return marked;
}

int VFormInfo::KillRouteOrder(PKAddress& address) {
  bool started = false, stopped = false;
  return MarkFromFirstPending(address, started, stopped) > 0 ? 1 : 0;
}

int VFormInfo::CheckFirstRoutePoint(PKAddress& address) {
  bool started = false, stopped = false;
  MarkFromFirstPending(address, started, stopped);
  return stopped ? 0 : 1;
}

void VFormInfo::RoadMap(AString& out, int) {
  std::string text;
  for (int i = 0; i < Route.Count(); ++i) {
    VDocElemInfo* field = RouteField(i);
    if (!field) continue;
    PKAddressInfo first;
    field->Address.GetInfo(&first, 0);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%ld", static_cast<long>(RoutePoint(i)->Seconds()));
    if (Passed(RoutePoint(i))) text += "[X]";
    text += first.Name.Val();
    text += " (";
    text += seconds;
    text += ")\n";
  }
  out = text.c_str();
}

void VFormInfo::UpdateElemRouting(VDocElemInfo* field) {
  if (!field) return;
  for (int i = 0; i < Route.Count(); ++i) {
    if (RoutePoint(i)->Ref.Name != field->Name) continue;
    if (field->Address.Count() == 0) Route.Remove(static_cast<short>(i));
    return;
  }
  // A point for a field without addressees would hold the route for nobody.
  if (field->Address.Count() != 0) AddRoutePoint(field);
}

void VFormInfo::AddRoutePoint(VDocElemInfo* field) {
  if (!field) return;
  auto* point = new VRoutePoint(field->Name.Val());
  if (Route.Add(point) != kVectorOk) delete point;
}

int VFormInfo::DeleteRoutePoint(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < Route.Count(); ++i) {
    if (RoutePoint(i)->Ref.Name != name) continue;
    Route.Remove(static_cast<short>(i));
    return 1;
  }
  return 0;
}

void VFormInfo::CreateOpenElemList() {
  OpenElems.RemoveAll();
  auto open = [this](const VElemReference& ref, int page) {
    auto* copy = new VElemReference(ref);
    copy->Page = static_cast<int16_t>(page);
    if (OpenElems.Add(copy) != kVectorOk) delete copy;
  };
  // The points this user has reached, from the last passed one back.
  for (int i = Route.Count() - 1; i >= 0; --i) {
    VRoutePoint* point = RoutePoint(i);
    if (!Passed(point)) continue;
    VDocElemInfo* field = RouteField(i);
    if (!field || !HoldsUser(field->Address)) break;
    open(point->Ref, GetElemPage(field->Name.Val()));
  }
  // Fields without addressees that everyone, or this user, may write.
  for (int p = 0; p < PageCount(); ++p) {
    for (int e = 0; e < Page(p)->ElemCount(); ++e) {
      VDocElemInfo* field = Page(p)->Elem(e);
      if (field->Address.Count() != 0) continue;
      if (field->WriteAccess.Count() == 0 || HoldsUser(field->WriteAccess))
        open(VElemReference(field->Name.Val()), p);
    }
  }
  // Pending points after the last passed one whose fields this user may write.
  for (int i = Route.Count() - 1; i >= 0; --i) {
    VRoutePoint* point = RoutePoint(i);
    if (Passed(point)) break;
    VDocElemInfo* field = RouteField(i);
    if (field && HoldsUser(field->WriteAccess)) open(point->Ref, GetElemPage(field->Name.Val()));
  }
}

int VFormInfo::IsElemOpened(const char* name) {
  if (Flags & kFormPU) return 1;
  if (!name) return 0;
  for (int i = 0; i < OpenElems.Count(); ++i)
    if (static_cast<VElemReference*>(OpenElems[static_cast<short>(i)])->Name == name) return 1;
  return 0;
}

int VFormInfo::IsElemOpened(VElemReference& ref) { return IsElemOpened(ref.Name.Val()); }

int VFormInfo::UserWritePermitted(PKAddress& address, VElemReference& ref) {
  VDocElemInfo* field = FindElem(ref, 0);
  return field && field->WriteAccess.Contains(&address) ? 1 : 0;
}
