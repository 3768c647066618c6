// Items added, read, counted, deleted and swapped in the control and the info alike;
// captions, check states and pushes.
#include "vfieldmembers.h"

#include <cmath>
#include <string>

#include "scriptkit.h"
#include "vbuttonelem.h"
#include "vcheckboxelem.h"
#include "vcomboboxelem.h"
#include "vfields.h"
#include "vlinkelem.h"
#include "vlistboxelem.h"
#include "vsignelem.h"
#include "vtableelem.h"

namespace {

// A script's number as an item index; -1 for anything else.
int Index(const VRTType& value) {
  // A not-a-number slips through both comparisons, so isfinite has to refuse it. The 32767 limit
  // keeps the later casts to short exact. A fraction is cut off: 2.9 reads as item 2, while -0.5
  // is refused as negative.
  if (!value.IsNumber() || !std::isfinite(value.num) || value.num < 0 || value.num > 32767) return -1;
  return int(value.num);
}

// One body serves the combo and the list field, which need only share the method names called
// here. `items` is the list stored in the info, changed beside the control's own. The answer is 0
// only for an unknown name or argument count; a bad index still answers 1 and changes nothing.
template <class Field>
int CallItemMember(Field& f, ATVector<AString>& items, const char* member, int argc, VBasic* basic,
                   VRTType& result) {
  // Without a window the count is 0, so the range tests below refuse each index before the control
  // is asked.
  const int count = f.HWindow ? f.GetCount() : 0;
  if (IsMember(member, argc, "AddString", 1)) {
    f.MyAddString(MemberArg(basic, 0));
  } else if (IsMember(member, argc, "GetString", 1)) {
    const int i = Index(MemberArg(basic, 0));
    result.SetString(i >= 0 && i < count ? f.GetString(i).c_str() : "");
  } else if (IsMember(member, argc, "GetSelIndex", 0)) {
    result.SetNumber(f.HWindow ? f.GetSelIndex() : -1);
  } else if (IsMember(member, argc, "GetCount", 0)) {
    result.SetNumber(count);
  } else if (IsMember(member, argc, "DeleteString", 1)) {
    const int i = Index(MemberArg(basic, 0));
    if (i < 0 || i >= count) return 1;
    f.DeleteString(i);
    // The stored list is held to its own count, so an item that only the control has is deleted
    // there alone.
    if (i < items.Count()) items.Remove(short(i));
    f.UpdateInfo();
  } else if (IsMember(member, argc, "SwapString", 2)) {
    const int a = Index(MemberArg(basic, 0)), b = Index(MemberArg(basic, 1));
    if (a < 0 || b < 0 || a >= count || b >= count || a == b) return 1;
    const std::string first = f.GetString(a), second = f.GetString(b);
    // Read before the deletes, because deleting the selected item drops the selection. It is put
    // back by index, so it stays on the place and does not follow the text.
    const int selected = f.GetSelIndex();
    // Each delete is followed by an insert at the same index, so `b` still points at its item when
    // its turn comes. Swapping 0 and 2 in A B C gives B C, then C B C, then C B, then C B A.
    f.DeleteString(a);
    f.InsertString(second.c_str(), a);
    f.DeleteString(b);
    f.InsertString(first.c_str(), b);
    f.SetSelIndex(selected);
    if (a < items.Count() && b < items.Count()) {
      items[short(a)] = second.c_str();
      items[short(b)] = first.c_str();
    }
  } else {
    return 0;
  }
  return 1;
}

// The stored caption is set even when there is no window, and the window's text is then taken from
// it, so the two agree.
void SetCaption(AString& caption, TWindow& window, const VRTType& text) {
  caption = text.GetString();
  if (window.HWindow) window.SetWindowText(caption.Val());
}

}  // namespace

namespace pk {

// The field's real class picks the branch, and a matching branch answers for good: a member
// unknown to that kind gives 0 without trying the others. A null field fails each cast and also
// gives 0.
int CallKindMember(VDocElem* field, const char* member, int argc, VBasic* basic, VRTType& result) {
  if (auto* combo = dynamic_cast<VComboBoxElem*>(field))
    return CallItemMember(*combo, combo->Combo()->Items, member, argc, basic, result);
  if (auto* list = dynamic_cast<VListBoxElem*>(field))
    return CallItemMember(*list, list->List()->Items, member, argc, basic, result);
  if (auto* box = dynamic_cast<VCheckBoxElem*>(field)) {
    if (IsMember(member, argc, "SetText", 1)) SetCaption(box->Box()->Caption, *box, MemberArg(basic, 0));
    else if (IsMember(member, argc, "SetCheck", 1)) box->SetVRTType(MemberArg(basic, 0));
    else return 0;
    return 1;
  }
  if (auto* button = dynamic_cast<VButtonElem*>(field)) {
    if (IsMember(member, argc, "SetText", 1)) SetCaption(button->Button()->Caption, *button, MemberArg(basic, 0));
    else if (IsMember(member, argc, "PushDown", 0)) button->PushDown();
    else return 0;
    return 1;
  }
  if (auto* table = dynamic_cast<VTableElem*>(field)) {
    if (IsMember(member, argc, "SetCell", 3)) table->SetCell(MemberArg(basic, 0), MemberArg(basic, 1), MemberArg(basic, 2));
    else if (IsMember(member, argc, "GetCell", 2)) table->GetCell(MemberArg(basic, 0), MemberArg(basic, 1), result);
    else if (IsMember(member, argc, "CurrentRow", 0)) table->GetCurrentRow(result);
    else if (IsMember(member, argc, "CurrentCol", 0)) table->GetCurrentCol(result);
    else if (IsMember(member, argc, "SortByCol", 2)) table->SortRows(MemberArg(basic, 0), MemberArg(basic, 1));
    else return 0;
    return 1;
  }
  if (auto* sign = dynamic_cast<VSignatureElem*>(field)) {
    if (!IsMember(member, argc, "Clear", 0)) return 0;
    sign->Clear();
    return 1;
  }
  if (auto* link = dynamic_cast<VLinkedFileElem*>(field)) {
    if (IsMember(member, argc, "GetLink", 0)) link->CmLinkOpenExisting();
    else if (IsMember(member, argc, "UnLink", 0)) link->CmLinkRemove();
    else return 0;
    return 1;
  }
  return 0;
}

}  // namespace pk
