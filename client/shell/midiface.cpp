/*
 * Carries calls between outside programs, plug-ins and the installed dispatcher. Values arrive in
 * separate messages, are staged in CMidInterface and go out together when the call code comes,
 * with a flag for whether each may be used as a pointer. The retrieval hook renames posted
 * messages so that they can't pass for sent ones, and the two Read functions check memory before
 * touching it.
 */
#include "midiface.h"

#include <cstring>

#include "plugman.h"

namespace {

MidDispatcher dispatcher = nullptr;
// A hook procedure receives no object pointer, so the window is kept here, which allows for one
// CMidInterface at a time.
HWND hookedWindow = nullptr;
HHOOK retrievalHook = nullptr;

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// The readable bytes from `address` on within its memory region, at most `wanted`.
size_t ReadableRun(uintptr_t address, size_t wanted) {
  MEMORY_BASIC_INFORMATION region;
  if (!address || !::VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region))
    return 0;
  // PAGE_GUARD is added to an ordinary protection value, so a guard page would pass the kReadable
  // test alone.
  if (region.State != MEM_COMMIT || !(region.Protect & kReadable) ||
      (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)))
    return 0;
  // With a region at 0x10000 of 0x1000 bytes, address 0x10FF0 leaves a run of 16.
  const uintptr_t end = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  const size_t run = end - address;
  return run < wanted ? run : wanted;
}

// Posted messages of the interface to the main window get their own numbers on retrieval.
LRESULT CALLBACK MarkPosted(int code, WPARAM removal, LPARAM message) {
  auto* msg = reinterpret_cast<MSG*>(message);
  // Only messages being removed are renamed; a mere peek leaves the message queued, to come by
  // again.
  if (code == HC_ACTION && removal == PM_REMOVE && msg && msg->hwnd && msg->hwnd == hookedWindow) {
    if (msg->message == KD_MIDInterface) msg->message = KD_MIDInterfacePosted;
    if (msg->message == KD_PlugInCall) msg->message = KD_PlugInCallPosted;
  }
  return ::CallNextHookEx(retrievalHook, code, removal, message);
}

bool PlugInsOn() { return PlugManager && PlugManager->Enabled(); }

}  // namespace

void SetMidDispatcher(MidDispatcher handler) { dispatcher = handler; }

LRESULT CallMidDispatcher(const MidCall& call) { return dispatcher ? dispatcher(call) : 0; }

intptr_t ZVP_CALL MIDCallback(intptr_t mid, intptr_t p1, intptr_t p2) {
  // The flags keep their defaults of true, since a plug-in calls from within the process.
  MidCall call;
  call.mid = MidNumber(mid);
  call.p1 = p1;
  call.p2 = p2;
  return CallMidDispatcher(call);
}

bool ReadModuleText(LPARAM pointer, size_t limit, std::string& text) {
  text.clear();
  uintptr_t at = static_cast<uintptr_t>(pointer);
  if (!limit || !ReadableRun(at, 1)) return false;
  while (text.size() + 1 < limit) {
    // One byte is kept back for the terminator: a limit of 260 yields at most 259 bytes.
    const size_t run = ReadableRun(at, limit - 1 - text.size());
    // Text that runs into unreadable memory ends there, and what was read still counts as success.
    if (!run) break;
    const char* bytes = reinterpret_cast<const char*>(at);
    const size_t n = ::strnlen(bytes, run);
    text.append(bytes, n);
    if (n < run) break;
    at += run;
  }
  return true;
}

bool ReadModuleRecord(LPARAM pointer, void* record, size_t size) {
  uintptr_t at = static_cast<uintptr_t>(pointer);
  // The whole range is checked, region by region, before any copying, so a failure leaves the
  // record untouched.
  for (size_t done = 0; done < size;) {
    const size_t run = ReadableRun(at + done, size - done);
    if (!run) return false;
    done += run;
  }
  std::memcpy(record, reinterpret_cast<const void*>(at), size);
  return true;
}

// A posted message would give the same result, which is why the hook has to rename those first.
bool SentFromThisThread() { return ::InSendMessageEx(nullptr) == ISMEX_NOSEND; }

CMidInterface::CMidInterface(HWND window) {
  hookedWindow = window;
  if (!retrievalHook)
    retrievalHook = ::SetWindowsHookExW(WH_GETMESSAGE, &MarkPosted, nullptr, ::GetCurrentThreadId());
}

CMidInterface::~CMidInterface() {
  if (retrievalHook) ::UnhookWindowsHookEx(retrievalHook);
  retrievalHook = nullptr;
  hookedWindow = nullptr;
}

LRESULT CMidInterface::MIDInterface(WPARAM code, LPARAM value, bool local) {
  switch (code) {
    case KD_MIDParam1: param1 = {value, local}; return 0;
    case KD_MIDParam2: param2 = {value, local}; return 0;
    case KD_MIDCall: {
      MidCall call;
      call.mid = MidNumber(value);
      call.p1 = param1.value;
      call.p2 = param2.value;
      // A parameter counts as local only if both its own message and the call were. The staged
      // values stay for the next call.
      call.p1Local = local && param1.local;
      call.p2Local = local && param2.local;
      call.local = local;
      return CallMidDispatcher(call);
    }
    default: return 0;
  }
}

LRESULT CMidInterface::PlugInCall(WPARAM code, LPARAM value, bool local) {
  if (!PlugInsOn()) return -1;
  switch (code) {
    case KD_PlugInArg1:
    case KD_PlugInArg2:
    // The three argument codes must be consecutive, as their distance from the first is the index.
    case KD_PlugInArg3: plugInArgs[code - KD_PlugInArg1] = value; return 0;
    case KD_PlugInRun: {
      std::string file;
      // The value is a pointer to the file name, so a run from outside is refused with -1, as is
      // an unknown file.
      if (!local || !ReadModuleText(value, MAX_PATH, file)) return -1;
      PlugIn* plugin = PlugManager->FindByFile(file.c_str());
      if (!plugin) return -1;
      return MidNumber(plugin->Call(plugInArgs[0], plugInArgs[1], plugInArgs[2]));
    }
    default: return 0;
  }
}
