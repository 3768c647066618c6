// The canvas's form events: where they may run, the runs themselves with the canvas in
// the script's world and the form's grants, the form's logical timer, and the window
// messages that fire them.
#include <cmath>
#include <limits>

#include "clockkit.h"
#include "scriptkit.h"
#include "vbaseformview.h"
#include "vformwindow.h"

VBaseContext* VFormWindow::CreateContext() {
  auto* context = new VFormContext(Form, this);
  context->SetGrants(Form->GetScriptGrants());
  return context;
}

long VFormWindow::PlayEvent(int id, VRTType* a1, VRTType* a2, VRTType* a3, VRTType* a4, VRTType*) {
  if (Form->State & (kStateCopy | kStateHistory)) return 0;
  if (ViewKind() == kViewDesigner) return 0;
  VBaseContext* context = CreateContext();
  const VScriptRequest request{&Form->Scripts, id, context, this, Form->Name.Val(),
                               {a1, a2, a3, a4}, &ReportedScripts};
  const long result = RunEventScript(request);
  delete context;
  return result;
}

void VFormWindow::MySetTimer(VRTType& value) {
  if (!value.IsNumber() || !std::isfinite(value.num) || value.num < 0 || !GetHandle()) return;
  const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
  const auto period = static_cast<unsigned long>(value.num > limit ? limit : value.num);
  CClockkit* clock = GETCLOCKKIT();
  if (period == 0) {
    StopTimer();
  } else if (TimerSet) {
    clock->SetTimeOut(GetHandle(), period, 0);  // a new period replaces the running timer
  } else {
    clock->SetTimerTo(GetHandle(), period, 0);
    TimerSet = 1;
  }
}

void VFormWindow::StopTimer() {
  if (!TimerSet) return;
  GETCLOCKKIT()->KillTimerFrom(GetHandle(), 0);
  TimerSet = 0;
}

int VFormWindow::EvCreate(CREATESTRUCTW& create) {
  const int answer = TWindow::EvCreate(create);
  PlayEvent(0x30);
  return answer;
}

bool VFormWindow::EvNcCreate(CREATESTRUCTW& create) {
  const bool answer = TWindow::EvNcCreate(create);
  PlayEvent(0x30);
  return answer;
}

void VFormWindow::EvDestroy() {
  StopTimer();
  TWindow::EvDestroy();
}

void VFormWindow::EvNcDestroy() {
  StopTimer();  // the flag is clear once EvDestroy stopped the timer: stopped once
  TWindow::EvNcDestroy();
}

void VFormWindow::EvTimer(uint) {
  PlayEvent(0x3D);
  DefaultProcessing();
}
