#pragma once
// Icons and cursors of the resource library "KDRES.DLL", loaded on first use and kept for
// the run, and the mouse cursor switch. One manager per run, behind IconMan.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class TIcon;

inline constexpr char kIconLibraryName[] = "KDRES.DLL";

class CIconMan {
 public:
  // One cached resource: an icon (cursor 0) or a cursor (icon null), owned.
  struct member_type {
    uint16_t id;
    TIcon* icon;
    HCURSOR cursor;
    member_type(uint16_t id, TIcon* icon, HCURSOR cursor) : id(id), icon(icon), cursor(cursor) {}
    ~member_type();
    member_type(const member_type&) = delete;
    member_type& operator=(const member_type&) = delete;
  };

  // Loads the library from the normal search path into KdResLibrary. Without it: a box
  // and the end of the process (kAbnormalExit).
  explicit CIconMan(const char* library = kIconLibraryName);
  ~CIconMan();
  CIconMan(const CIconMan&) = delete;
  CIconMan& operator=(const CIconMan&) = delete;

  // The cached icon, loaded on the first request; null after the "IconMan" box when the
  // library has no such icon (asked again at the next request).
  TIcon* GetIcon(uint16_t id);
  HCURSOR GetCursor(uint16_t id);  // the same, for cursors; 0 when missing
  // Make the library's cursor, or a system cursor (IDC_WAIT, IDC_ARROW ...), current;
  // each answers the cursor that was current. A missing cursor changes nothing.
  HCURSOR SetCursorById(uint16_t id);
  HCURSOR SetCursor(uint16_t systemCursor);

  size_t CachedCount() const { return cache.size(); }

 private:
  member_type* Find(uint16_t id) const;
  std::vector<std::unique_ptr<member_type>> cache;
};

extern CIconMan* IconMan;
extern HINSTANCE KdResLibrary;
