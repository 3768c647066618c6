// Reading the registration database for linked files.
#include "vlinkreg.h"

#include <windows.h>

#include <vector>

#include "vlinkcmd.h"
#include "wintext.h"

namespace vlinkreg {

bool ReadText(const std::string& key, std::string& out) {
  out.clear();
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, win::Wide(key).c_str(), 0, KEY_QUERY_VALUE, &handle) !=
      ERROR_SUCCESS)
    return false;
  DWORD type = 0, bytes = 0;
  std::wstring value;
  // The first query asks only for type and size. A missing, empty or non-text value leaves the
  // result empty, yet the function returns true because the key opened.
  if (RegQueryValueExW(handle, nullptr, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > 0) {
    // The extra zero ends a value stored without its terminator: 10 bytes give 10 / 2 + 1 = 6
    // characters.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &got) == ERROR_SUCCESS)
      value.assign(buffer.data());  // up to the first terminator, stored or added
  }
  RegCloseKey(handle);
  if (type == REG_EXPAND_SZ && !value.empty()) {
    // With no buffer the call returns the needed length in characters, which sizes the second
    // call.
    const DWORD need = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    std::vector<wchar_t> expanded(need + 1, L'\0');
    if (need && ExpandEnvironmentStringsW(value.c_str(), expanded.data(), need + 1))
      value.assign(expanded.data());
  }
  out = win::Narrow(value);
  // The cut comes after expansion and conversion, so at most 255 characters of the final text
  // remain.
  if (out.size() > vlink::kRegistryText - 1) out.resize(vlink::kRegistryText - 1);
  return true;
}

Verb FindVerb(const char* ext, const char* verb) {
  Verb found;
  std::string type = ext ? ext : "";
  if (type.empty() || !verb) return found;
  if (type[0] != '.') type.insert(0, 1, '.');
  // An unknown type returns with typeClass empty, which ProgramIcon tests for.
  if (!ReadText(type, found.typeClass) || found.typeClass.empty()) return found;
  found.key = found.typeClass + "\\shell\\" + verb;
  std::string ignored;
  // Only whether the verb's key opens matters; its own value is dropped. A missing command key
  // leaves command empty.
  found.keyOpens = ReadText(found.key, ignored);
  if (found.keyOpens) ReadText(found.key + "\\command", found.command);
  return found;
}

}  // namespace vlinkreg
