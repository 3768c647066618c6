#pragma once
// The hook manager: which plug-ins want to hear of which client events (MIDs 241 and
// 242), and the firing of an event to them.
#include <cstdint>
#include <vector>

class PlugMan;

// Hook events the client fires (ZVP_Entry's event numbers); no 115.
enum : int32_t {
  kHookDocCreated = 100, kHookFolderCreated = 101, kHookBeforeSendDoc = 102,
  kHookAfterSendDoc = 103, kHookDocReceived = 104, kHookBeforeClear = 105,
  kHookAfterClear = 106, kHookBeforeDelete = 107, kHookSearch = 108, kHookBeforeRename = 109,
  kHookAfterRename = 110, kHookBeforeSend = 111, kHookAfterSend = 112,
  kHookBeforeReceive = 113, kHookAfterReceive = 114, kHookFormReceived = 116
};

struct hook_handler_struct {
  int32_t id;     // plug-in id
  int32_t event;  // event number
};

class HookMan {
 public:
  // `plugins` must outlive the manager.
  explicit HookMan(PlugMan& plugins) : plugins(plugins) {}

  // Appends the registration (the same pair may come several times): 1.
  int AddHook(int32_t event, int32_t id);
  // Removes every registration of the pair: the number removed.
  int RemoveHook(int32_t event, int32_t id);
  // Calls every plug-in registered for the event, in registration order, and answers the
  // sum of their answers in 32 bits; 0 at once while plug-ins or the option "PlugInsHook"
  // are off. The registrations are those of the moment the event fires: a plug-in may add
  // or remove hooks while it is called. Callers test the low 16 bits for a veto (the
  // rename 109 all 32).
  int32_t FireEvent(int32_t event, intptr_t arg1, intptr_t arg2);

  const std::vector<hook_handler_struct>& Hooks() const { return hooks; }

 private:
  PlugMan& plugins;
  std::vector<hook_handler_struct> hooks;
};

// The manager that start-up made, or null.
extern HookMan* HookManager;
