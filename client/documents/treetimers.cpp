// The tree window's five logical timers and their intervals.
#include <limits>

#include "clockkit.h"
#include "coptions.h"
#include "dochost.h"
#include "explorer.h"
#include "shellutil.h"
#include "treewindow.h"

namespace {

constexpr char kModule[] = "TREEWIN1.CPP";
constexpr int kLineUnknownTimer = 1210;
// After a reset ShowPlace passes over the first tick and shows at the second, so a place rests
// between half a second and a second before it appears.
constexpr unsigned long kShowInterval = 500;
// The widest interval the timer manager keeps.
constexpr unsigned long kLongestInterval =
    std::numeric_limits<decltype(CClockkit::member_type::interval)>::max();

TreeTimerHooks timerHooks;

int Option(int16_t COptionsRecord::*field) { return Options ? Options->*field : 0; }

}  // namespace

void SetTreeTimerHooks(const TreeTimerHooks& hooks) { timerHooks = hooks; }

// Gives milliseconds, and 0 for a value of zero or less. The product is formed in 64 bits because
// unsigned long has 32 on Windows, and is cut to the longest interval only afterwards. A value of
// 5 with a unit of 60 seconds makes 300000 before that cut.
unsigned long CTreeWindow::TimerInterval(long value, int unitCode) {
  if (value <= 0) return 0;
  const unsigned long long ms =
      static_cast<unsigned long long>(value) * static_cast<unsigned long long>(IntervalUnitSeconds(unitCode)) * 1000ULL;
  return ms > kLongestInterval ? kLongestInterval : static_cast<unsigned long>(ms);
}

void CTreeWindow::ArmTimers() {
  if (timersArmed || !HWindow) return;
  CClockkit* clock = GETCLOCKKIT();
  clock->SetTimerTo(HWindow, kShowInterval, kTimerShow);
  // Registered with interval 0 first; SetTimers then gives these three their times from the
  // options.
  clock->SetTimerTo(HWindow, 0, kTimerAutoSave);
  clock->SetTimerTo(HWindow, 0, kTimerControl);
  clock->SetTimerTo(HWindow, 0, kTimerMail);
  // Must be set before SetTimers, which does nothing while the timers are not armed.
  timersArmed = true;
  SetTimers();
  // SetTimers does not touch this interval, so a changed CheckModifyTimeOut is read at the next
  // arming.
  clock->SetTimerTo(HWindow, TimerInterval(Option(&COptionsRecord::CheckModifyTimeOut), 0),
                    kTimerChangeCheck);
}

// Can be called again after the options change: it sets new times on timers that exist and creates
// none.
void CTreeWindow::SetTimers() {
  if (!timersArmed) return;
  CClockkit* clock = GETCLOCKKIT();
  clock->SetTimeOut(HWindow,
                    TimerInterval(Option(&COptionsRecord::AutoSaveTimeOut),
                                  Option(&COptionsRecord::AutoSaveTimeOutMode)),
                    kTimerAutoSave);
  clock->SetTimeOut(HWindow,
                    TimerInterval(Option(&COptionsRecord::InControlTimeOut),
                                  Option(&COptionsRecord::InControlTimeOutMode)),
                    kTimerControl);
  clock->SetTimeOut(HWindow,
                    TimerInterval(Option(&COptionsRecord::CheckMailTimeOut),
                                  Option(&COptionsRecord::CheckMailTimeOutMode)),
                    kTimerMail);
}

// May be called twice, as CanClose and CleanupWindow both do in one closing; the second call finds
// timersArmed false and returns.
void CTreeWindow::KillTimers() {
  if (!timersArmed) return;
  CClockkit* clock = GETCLOCKKIT();
  for (unsigned id : {kTimerShow, kTimerChangeCheck, kTimerAutoSave, kTimerMail, kTimerControl})
    clock->KillTimerFrom(HWindow, id);
  timersArmed = false;
}

void CTreeWindow::EvTimer(uint timerId) {
  // A handler may open a box or pump messages, and ticks that come in meanwhile are dropped, not
  // kept for later.
  if (timerBusy) return;
  timerBusy = true;
  const bool modified = explorer && explorer->IsDocumentModified();
  switch (timerId) {
    case kTimerShow:
      if (current) ShowPlace(current, kShowTick);
      break;
    case kTimerAutoSave:
      if (modified) AutoSave();
      break;
    case kTimerControl:
      // An installed hook takes the place of the built-in check; the two do not both run. The mail
      // timer follows the same rule.
      if (timerHooks.controlCheck)
        timerHooks.controlCheck(*this);
      else
        InControlTimer();
      break;
    case kTimerMail:
      if (timerHooks.mailCheck)
        timerHooks.mailCheck(*this);
      else
        GetMail(kMailTimer);
      break;
    case kTimerChangeCheck:
      DocHost->DebugStatus("CheckModify");
      if (modified) SetModified(editedPlace, 1);
      break;
    default:
      DocHost->Warning(kLineUnknownTimer, kModule);
  }
  timerBusy = false;
}
