/*
 * Keeps the pairs of event and plug-in, and passes a fired event to the enabled plug-ins
 * registered for it, naming each in the status bar while it runs.
 */
#include "hookman.h"

#include <string>

#include "coptions.h"
#include "plugman.h"
#include "statbar.h"

HookMan* HookManager = nullptr;

int HookMan::AddHook(int32_t event, int32_t id) {
  hooks.push_back({id, event});
  return 1;
}

int HookMan::RemoveHook(int32_t event, int32_t id) {
  int removed = 0;
  // Goes from the back, so an erase does not shift the entries still to be visited.
  for (size_t i = hooks.size(); i-- > 0;) {
    if (hooks[i].event == event && hooks[i].id == id) {
      hooks.erase(hooks.begin() + i);
      ++removed;
    }
  }
  return removed;
}

namespace {
// "Выполняется: " (1251), before the module's name.
constexpr char kRunningText[] = "\xC2\xFB\xEF\xEE\xEB\xED\xFF\xE5\xF2\xF1\xFF: ";

void ShowStatus(const char* text) {
  if (StatBar) StatBar->SetText(text);
}
}  // namespace

int32_t HookMan::FireEvent(int32_t event, intptr_t arg1, intptr_t arg2) {
  if (!plugins.Enabled() || !Options || !Options->PlugInsHook) return 0;
  // A copy, because a plug-in that adds or removes hooks during its call would invalidate a loop
  // over the live vector.
  std::vector<hook_handler_struct> matching;
  for (const hook_handler_struct& hook : hooks)
    if (hook.event == event) matching.push_back(hook);
  // Summed unsigned, where overflow wraps instead of being undefined.
  uint32_t total = 0;
  for (const hook_handler_struct& hook : matching) {
    for (int i = 0; i < plugins.Count(); ++i) {
      PlugIn* plugin = plugins.GetPlugIn(i);
      if (!plugin || plugin->id != hook.id) continue;
      if (plugin->name[0]) ShowStatus((kRunningText + std::string(plugin->name)).c_str());
      total += static_cast<uint32_t>(plugin->Call(event, arg1, arg2));
      ShowStatus("");
    }
  }
  return static_cast<int32_t>(total);
}
