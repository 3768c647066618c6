// Drawing objects of the plain field kinds.
#include "owlgdi.h"
#include "vfields.h"

void VEditElemInfo::SetupInfo() {
  if (!BkBrush) BkBrush = new TBrush(TColor(BkColor));
}
