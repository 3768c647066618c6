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

}  // namespace pk
