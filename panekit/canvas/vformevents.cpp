// The points where the canvas fires the form's events. Which events run where is
// decided here; running a handler's Basic text belongs to the form scripts, which are
// not part of this build yet, so an event with a handler runs nothing and answers 1, as
// one without a handler does.
#include "vbaseformview.h"
#include "vformwindow.h"

long VFormWindow::PlayEvent(int, VRTType*, VRTType*, VRTType*, VRTType*, VRTType*) {
  if (Form->State & (kStateCopy | kStateHistory)) return 0;
  if (ViewKind() == kViewDesigner) return 0;
  return 1;
}
