/*
 * Loads icons and cursors from one resource library on demand and answers repeated requests from a
 * cache. A request goes through Find, then LoadImageW, and a successful load becomes a cache entry
 * that owns its resource, so callers must not free what they get. The constructor has to run
 * first, since the loads read the global KdResLibrary that it fills.
 */
#include "iconman.h"

#include <cstdio>

#include "owl.h"
#include "trouble.h"
#include "wintext.h"

CIconMan* IconMan = nullptr;
HINSTANCE KdResLibrary = nullptr;

namespace {

void LoadFailed(const char* what, uint16_t id) {
  char text[64];
  std::snprintf(text, sizeof text, "Error loading %s, res Id: %d", what, int(id));
  win::ShowMessageBox(nullptr, text, "IconMan", MB_OK | MB_SYSTEMMODAL);
}

}  // namespace

// An entry built by GetIcon or GetCursor holds one resource and null for the other; deleting a
// null icon does nothing, and the cursor is tested first.
CIconMan::member_type::~member_type() {
  delete icon;
  if (cursor) ::DestroyCursor(cursor);
}

CIconMan::CIconMan(const char* library) {
  KdResLibrary = ::LoadLibraryW(win::FileName(library).c_str());
  if (!KdResLibrary) {
    win::ShowMessageBox(nullptr, "Error loading KDRES.DLL.\nReinstall please!", "Kadrel",
                        MB_OK | MB_ICONHAND);
    ::TerminateProcess(::GetCurrentProcess(), kAbnormalExit);
    ::ExitProcess(kAbnormalExit);
  }
}

CIconMan::~CIconMan() {
  ::FreeLibrary(KdResLibrary);
  KdResLibrary = nullptr;
  cache.clear();
}

CIconMan::member_type* CIconMan::Find(uint16_t id) const {
  for (const auto& item : cache)
    if (item->id == id) return item.get();
  return nullptr;
}

TIcon* CIconMan::GetIcon(uint16_t id) {
  if (member_type* item = Find(id)) return item->icon;
  HICON icon = static_cast<HICON>(
      ::LoadImageW(KdResLibrary, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  if (!icon) {
    LoadFailed("icon", id);
    return nullptr;
  }
  cache.push_back(std::make_unique<member_type>(id, new TIcon(icon, true), nullptr));
  return cache.back()->icon;
}

HCURSOR CIconMan::GetCursor(uint16_t id) {
  if (member_type* item = Find(id)) return item->cursor;
  HCURSOR cursor = static_cast<HCURSOR>(
      ::LoadImageW(KdResLibrary, MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  if (!cursor) {
    LoadFailed("cursor", id);
    return nullptr;
  }
  cache.push_back(std::make_unique<member_type>(id, nullptr, cursor));
  return cursor;
}

HCURSOR CIconMan::SetCursorById(uint16_t id) {
  HCURSOR cursor = GetCursor(id);
  return cursor ? ::SetCursor(cursor) : ::GetCursor();
}

// System cursors are shared and must not be destroyed, so they bypass the cache, whose entries end
// in DestroyCursor.
HCURSOR CIconMan::SetCursor(uint16_t systemCursor) {
  return ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(systemCursor)));
}
