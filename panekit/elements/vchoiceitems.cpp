// The items of the choice-list and list fields as the property sheet and the Basic editor see them.
#include "vchoiceitems.h"

#include "scriptkit.h"
#include "vform.h"

namespace pk {

// Turns the items and the sorted style bit into property fields, takes the bit back from a
// property value, and lists the item methods for the Basic editor. Callers pass their own sorted
// bit, so fields with different styles can share the code.
AString ItemsText(ATVector<AString>& items) {
  AString text;
  for (int i = 0; i < items.Count(); ++i) {
    text += items[short(i)];
    text += "\r\n";
  }
  return text;
}

void AddItemProps(VFormInfo& form, VDocElemInfo& info, uint32_t sortedBit, ATVector<AString>& items) {
  // Reduced to 1 or 0 so the 16-bit field doesn't depend on where the bit lies: 0x0100 gives 1.
  int16_t sorted = info.Attr.Style & sortedBit ? 1 : 0;
  form.SetFieldValue("10", &sorted);
  AString text = ItemsText(items);
  form.SetFieldValue("11", const_cast<char*>(text.Val()));
}

void SetSortedStyle(VDocElemInfo& info, uint32_t sortedBit, void* value) {
  uint32_t& style = info.Attr.Style;
  // A null value counts as 0 and clears the bit; other style bits stay, so 0x0103 without 0x0100
  // is 0x0003.
  style = value && *static_cast<int16_t*>(value) ? style | sortedBit : style & ~sortedBit;
}

void AddItemRefs(VESRef* ref) {
  if (!ref) return;
  for (const char* m : {"AddString( String )", "GetString( Num )", "GetSelIndex()", "GetCount()",
                        "DeleteString( Num )", "SwapString( FirstNum, SecondNum )"})
    ref->Methods.Add(new AString(m));
  ref->Properties.Add(new AString("value"));
}

}  // namespace pk
