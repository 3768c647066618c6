/*
 * Gives the session a message-only window for the transport's notifications and runs the
 * address-book choice for an address list. Five transport messages go from the window procedure to
 * TransportMessage, whose answer returns to the sender; the rest get the default handling. The
 * choice converts the entries to code page 866, uses the opened book or else the session's, and
 * converts what was chosen back before storing it.
 */
#include <windows.h>

#include "pksession.h"
#include "q7adrfunc.h"
#include "q7text.h"

namespace pk {

namespace {

constexpr wchar_t kClassName[] = L"PostKitSession";

LRESULT CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UWM_EML_HEADER:
    case UWM_EML_SENT:
    case UWM_EML_RECEIVED:
    case UWM_EML_STATUS:
    case UWM_EML_CONNECT:
      return TransportMessage(message, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

PKWindow MakeSessionWindow() {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  // The lookup fails until the class is registered, so a later session in the same process reuses
  // the class instead of registering it twice.
  if (!GetClassInfoW(module, kClassName, &windowClass)) {
    windowClass.lpfnWndProc = SessionProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) return nullptr;
  }
  return CreateWindowW(kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
}

void DestroySessionWindow(PKWindow window) {
  if (window) DestroyWindow(static_cast<HWND>(window));
}

}  // namespace pk

int PKAddress::Select(PKWindow parent, int several, const char* caption) {
  EmAddressItemArray* chosen = EmNewItemArray();
  for (const PKAddressInfo& entry : entries_) {
    std::string address = q7::To866(entry.Address.Val()), name = q7::To866(entry.Name.Val());
    if (EmAddressItem* item = EmMakeItem(address.c_str(), name.empty() ? nullptr : name.c_str(),
                                         kEmItemIndividual))
      EmAddItem(chosen, item);
  }
  std::string title = caption ? q7::To866(caption) : std::string();
  EmAddressItemArray* result = nullptr;
  const char* shown = caption ? title.c_str() : nullptr;
  uint16_t mode = several ? kSelectMultiple : 0;
  TAdrDictionary* book = pk::OpenBook();
  int16_t answer = book ? q7::SelectAddress(book, parent, chosen, &result, shown, mode)
                        : EMLSELECTADDRESS(parent, chosen, &result, shown, mode);
  EmFreeItemArray(chosen);
  // A cancelled or failed choice leaves before entries_ is cleared, so the caller's list keeps its
  // old entries.
  if (answer == 0 || !result) return 0;
  entries_.clear();
  for (uint16_t i = 0; i < result->count && result->items; ++i) {
    const EmAddressItem* item = result->items[i];
    if (!item || !item->address) continue;
    std::string description = item->description ? q7::From866(item->description) : std::string();
    Add(description.c_str(), q7::From866(item->address).c_str());
  }
  EMLFREEADDRESSITEMARRAY(result);
  return 1;
}
