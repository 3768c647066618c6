// The process-wide handles.
#include "panehandles.h"

#include "vbars.h"

namespace {
ADWH* formsStorage = nullptr;
VControlBar* toolBar = nullptr;
VPropSht* propSheet = nullptr;
VStatBar* statusBar = nullptr;
}  // namespace

// The setters answer the value just stored, not the previous one, so a caller who wants to put the
// old handle back must read it first.
ADWH* SETFORMSDWH(ADWH* storage) { return formsStorage = storage; }
ADWH* GETFORMSDWH() { return formsStorage; }
VControlBar* SETTOOLBAR(VControlBar* bar) { return toolBar = bar; }
VControlBar* GETTOOLBAR() { return toolBar; }
VPropSht* SETPROPSHT(VPropSht* sheet) { return propSheet = sheet; }
VPropSht* GETPROPSHT() { return propSheet; }
VStatBar* SETSTATUSBAR(VStatBar* bar) { return statusBar = bar; }
VStatBar* GETSTATUSBAR() { return statusBar; }

// A text sent while the handle is null is dropped, not kept for a later bar.
void SETSTATUSBARMESSAGE(const char* text) {
  if (statusBar) statusBar->SetMessage(text);
}

void SETSTATUSBARMOUSEPOS(TRect rect) {
  if (statusBar) statusBar->SetMousePos(rect);
}
