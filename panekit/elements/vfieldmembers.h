#pragma once
// The script members of the choice-list, list, check-box, button and signature fields
// that act on their windows, for panekit's script host.
class VBasic;
class VDocElem;
class VRTType;

namespace pk {

// 1 when `member` with `argc` arguments is one of the field's kind and was carried out.
int CallKindMember(VDocElem* field, const char* member, int argc, VBasic* basic, VRTType& result);

}  // namespace pk
