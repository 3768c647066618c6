#pragma once
// Menus. A TMenu owns its handle unless made from a handle with autoDelete false.
// Menu texts are 1251.
#include "owlwindow.h"

class OWL_API TMenu {
 public:
  TMenu();  // an empty menu bar
  TMenu(HMENU handle, bool autoDelete = false);
  TMenu(HINSTANCE module, TResId resId);  // IsOK false when the resource is missing
  TMenu(HWND window);  // the window's menu bar, not owned
  virtual ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  HMENU GetHandle() const { return Handle; }
  operator HMENU() const { return Handle; }
  bool IsOK() const { return Handle != nullptr; }
  // Gives the handle up: the object no longer deletes it.
  HMENU Release() { ShouldDelete = false; return Handle; }

  bool AppendMenu(uint flags, UINT_PTR idNewItem = 0, const char* newItem = nullptr);
  bool AppendMenu(uint flags, UINT_PTR idNewItem, HBITMAP bitmap);
  bool InsertMenu(uint item, uint flags, UINT_PTR idNewItem = 0, const char* newItem = nullptr);
  bool ModifyMenu(uint item, uint flags, UINT_PTR idNewItem = 0, const char* newItem = nullptr);
  bool DeleteMenu(uint item, uint flags) { return ::DeleteMenu(Handle, item, flags); }
  bool RemoveMenu(uint item, uint flags) { return ::RemoveMenu(Handle, item, flags); }
  uint EnableMenuItem(uint item, uint enable) { return ::EnableMenuItem(Handle, item, enable); }
  uint CheckMenuItem(uint item, uint check) { return ::CheckMenuItem(Handle, item, check); }
  uint GetMenuItemCount() const { return uint(::GetMenuItemCount(Handle)); }
  uint GetMenuItemID(int pos) const { return ::GetMenuItemID(Handle, pos); }
  uint GetMenuState(uint item, uint flags) const { return ::GetMenuState(Handle, item, flags); }
  std::string GetMenuString(uint item, uint flags) const;
  int GetMenuString(uint item, char* str, int count, uint flags) const;
  HMENU GetSubMenu(int pos) const { return ::GetSubMenu(Handle, pos); }
  bool SetMenuItemBitmaps(uint pos, uint flags, HBITMAP unchecked, HBITMAP checked) {
    return ::SetMenuItemBitmaps(Handle, pos, flags, unchecked, checked);
  }
  static bool IsMenu(HMENU menu) { return ::IsMenu(menu); }

 protected:
  HMENU Handle = nullptr;
  bool ShouldDelete = true;
};

class OWL_API TPopupMenu : public TMenu {
 public:
  TPopupMenu();
  TPopupMenu(HMENU handle, bool autoDelete = false) : TMenu(handle, autoDelete) {}
  // Answers the chosen command with TPM_RETURNCMD, else whether it succeeded.
  int TrackPopupMenu(uint flags, int x, int y, int reserved, HWND owner, const TRect* rect = nullptr);
  int TrackPopupMenu(uint flags, const TPoint& point, int reserved, HWND owner,
                     const TRect* rect = nullptr) {
    return TrackPopupMenu(flags, point.x, point.y, reserved, owner, rect);
  }
};

// A menu bar divided in six groups of popups (file, edit, container, object, window,
// help): merging a child's descriptor into a frame's takes, group by group, the child's
// popups where it has any and the frame's otherwise.
class OWL_API TMenuDescr : public TMenu {
 public:
  enum TGroup { FileGroup, EditGroup, ContainerGroup, ObjectGroup, WindowGroup, HelpGroup,
                NumGroups };
  TMenuDescr();
  TMenuDescr(TResId id, int fg, int eg, int cg, int og, int wg, int hg, TModule* module = nullptr);
  TMenuDescr(HMENU handle, int fg, int eg, int cg, int og, int wg, int hg);  // copies the popups
  TMenuDescr(const TMenuDescr& other);
  TMenuDescr& operator=(const TMenuDescr& other);
  int GetGroupCount(int group) const { return GroupCount[group]; }
  TResId GetId() const { return Id; }
  // A new menu bar (owned by the caller): this descriptor merged with the child's.
  HMENU Merge(const TMenuDescr& child) const;
  // A new menu bar with this descriptor's popups (owned by the caller).
  HMENU MakeMenuBar() const;

 private:
  static void AppendCopy(HMENU target, HMENU source, int pos);
  TResId Id;
  int GroupCount[NumGroups] = {};
};
