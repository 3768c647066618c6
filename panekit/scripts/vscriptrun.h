#pragma once
// Runs one event script of a form or a field: the handler with the owner's general code,
// its arguments, the boxes of a failed compile, start or run, the script log and the
// monitor. A run still stepping after the run bound ends with the run-time box.
#include <set>

#include "a_vector.h"
#include "basrun.h"
#include "panekit_api.h"

class TWindow;
class VEventScript;

// The scripts whose compile failure was already shown, kept by the open form.
using VReportedScripts = std::set<const VEventScript*>;

struct VScriptRequest {
  AVector* scripts;          // of VEventScript; the handler and event 1 come from here
  int eventId;
  VBaseContext* context;     // the run's world, its grants set
  TWindow* owner;            // of the boxes
  const char* ownerName;     // "Form" of "Form.Event()" in the monitor
  VRTType* args[4];          // the first null one ends them
  VReportedScripts* reported;
};

// 1 without a handler, 0 when the handler is already running, else the handler's result:
// a number cut to 32 bits (clamped, not-a-number 0), a text 1; 1 after a failed compile.
PANEKIT_API long RunEventScript(const VScriptRequest& request);

// The most work units one run may take (VBasic::GetStepWork summed); answers the old bound.
PANEKIT_API long SetScriptRunBound(long units);
