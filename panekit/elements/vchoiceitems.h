#pragma once
// What the choice-list and list fields share: their items as a property text, the
// property ids 10 and 11, and what they offer the Basic editor.
#include "a_str.h"
#include "a_vector.h"

class VDocElemInfo;
class VESRef;
class VFormInfo;

namespace pk {

// Every item followed by "\r\n".
AString ItemsText(ATVector<AString>& items);
// Fields "10" (the sorted style bit as 1 or 0) and "11" (the items) of a property form.
void AddItemProps(VFormInfo& form, VDocElemInfo& info, uint32_t sortedBit, ATVector<AString>& items);
// Property 10: the sorted style bit on when the 16-bit value is not 0.
void SetSortedStyle(VDocElemInfo& info, uint32_t sortedBit, void* value);
// The members and the value property after the base's entries.
void AddItemRefs(VESRef* ref);

// A sorted window's rows need not follow the items' order, so each row carries the index of
// its item; the stored selection is always an item's index.
template <class Control>
void AddRow(Control& control, const char* text, int item) {
  const int row = control.AddString(text);
  if (row >= 0) control.SetItemData(row, item);
}

template <class Control>
void FillRows(Control& control, ATVector<AString>& items) {
  for (int i = 0; i < items.Count(); ++i) AddRow(control, items[short(i)].Val(), i);
}

template <class Control>
int16_t ItemOfRow(const Control& control, int row) {
  return row < 0 ? int16_t(-1) : int16_t(control.GetItemData(row));
}

template <class Control>
int RowOfItem(const Control& control, int item) {
  for (int row = 0, n = control.GetCount(); row < n; ++row)
    if (control.GetItemData(row) == item) return row;
  return -1;
}

}  // namespace pk
