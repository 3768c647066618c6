/*
 * Wraps Win32 menus with conversion between narrow and wide text, and builds menu bars by merging
 * two descriptors group by group. TMenu pairs a handle with a flag saying whether to destroy it.
 * TMenuDescr owns a deep copy or a loaded menu, plus a count of top-level items for each group.
 * The bars made by MakeMenuBar and Merge are new, but their popups still belong to the
 * descriptors, so such a bar must be released through OwlFreeSharedBar and not used after its
 * descriptors are gone.
 */
#include "owlapp.h"
#include "owlinternal.h"
#include "owlmenu.h"

#include <cstring>

#include "wintext.h"

namespace {

std::wstring ItemText(HMENU menu, uint pos) {
  // Called without a buffer, it returns the length without the terminator, hence the extra
  // character below and the resize that drops it again.
  int n = ::GetMenuStringW(menu, pos, nullptr, 0, MF_BYPOSITION);
  std::wstring text(size_t(n > 0 ? n : 0) + 1, L'\0');
  ::GetMenuStringW(menu, pos, text.data(), n + 1, MF_BYPOSITION);
  text.resize(n > 0 ? n : 0);
  return text;
}

// A deep copy: every popup copied too.
HMENU CopyMenu(HMENU source, bool popup) {
  // Only the top level may be a bar; the recursive calls pass true, since submenus must be popup
  // menus.
  HMENU copy = popup ? ::CreatePopupMenu() : ::CreateMenu();
  int count = ::GetMenuItemCount(source);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    ::GetMenuItemInfoW(source, i, TRUE, &info);
    uint state = info.fState & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
    if (info.fType & MFT_SEPARATOR) {
      ::AppendMenuW(copy, MF_SEPARATOR, 0, nullptr);
    } else if (info.hSubMenu) {
      ::AppendMenuW(copy, MF_POPUP | MF_STRING | state, UINT_PTR(CopyMenu(info.hSubMenu, true)),
                    ItemText(source, i).c_str());
    } else {
      ::AppendMenuW(copy, MF_STRING | state | (info.fType & (MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY)),
                    info.wID, ItemText(source, i).c_str());
    }
  }
  return copy;
}

}  // namespace

void OwlFreeSharedBar(HMENU bar) {
  // DestroyMenu also destroys attached submenus. RemoveMenu merely detaches them, so emptying the
  // bar first keeps the shared popups alive for their descriptors.
  if (!bar || !::IsMenu(bar)) return;
  while (::GetMenuItemCount(bar) > 0) ::RemoveMenu(bar, 0, MF_BYPOSITION);
  ::DestroyMenu(bar);
}

TMenu::TMenu() : Handle(::CreateMenu()), ShouldDelete(true) {}
TMenu::TMenu(HMENU handle, bool autoDelete) : Handle(handle), ShouldDelete(autoDelete) {}
TMenu::TMenu(HINSTANCE module, TResId resId) : Handle(::LoadMenuW(module, resId)), ShouldDelete(true) {}
// The menu belongs to the window, so this wrapper must not destroy it.
TMenu::TMenu(HWND window) : Handle(::GetMenu(window)), ShouldDelete(false) {}
TMenu::~TMenu() {
  // Windows destroys a menu along with the window it is attached to, so the handle may already be
  // gone by now.
  if (Handle && ShouldDelete && ::IsMenu(Handle)) ::DestroyMenu(Handle);
}

bool TMenu::AppendMenu(uint flags, UINT_PTR id, const char* item) {
  // For these flags the argument is a bitmap handle or caller data rather than text, so it is
  // passed on unconverted.
  if (flags & (MF_BITMAP | MF_OWNERDRAW))
    return ::AppendMenuW(Handle, flags, id, reinterpret_cast<LPCWSTR>(item));
  std::wstring w = win::Wide(item ? item : "");
  return ::AppendMenuW(Handle, flags, id, (flags & MF_SEPARATOR) ? nullptr : w.c_str());
}

bool TMenu::AppendMenu(uint flags, UINT_PTR id, HBITMAP bitmap) {
  return ::AppendMenuW(Handle, flags | MF_BITMAP, id, reinterpret_cast<LPCWSTR>(bitmap));
}

bool TMenu::InsertMenu(uint item, uint flags, UINT_PTR id, const char* newItem) {
  if (flags & (MF_BITMAP | MF_OWNERDRAW))
    return ::InsertMenuW(Handle, item, flags, id, reinterpret_cast<LPCWSTR>(newItem));
  std::wstring w = win::Wide(newItem ? newItem : "");
  return ::InsertMenuW(Handle, item, flags, id, (flags & MF_SEPARATOR) ? nullptr : w.c_str());
}

bool TMenu::ModifyMenu(uint item, uint flags, UINT_PTR id, const char* newItem) {
  if (flags & (MF_BITMAP | MF_OWNERDRAW))
    return ::ModifyMenuW(Handle, item, flags, id, reinterpret_cast<LPCWSTR>(newItem));
  std::wstring w = win::Wide(newItem ? newItem : "");
  return ::ModifyMenuW(Handle, item, flags, id, (flags & MF_SEPARATOR) ? nullptr : w.c_str());
}

std::string TMenu::GetMenuString(uint item, uint flags) const {
  int n = ::GetMenuStringW(Handle, item, nullptr, 0, flags);
  if (n <= 0) return std::string();
  std::wstring text(size_t(n) + 1, L'\0');
  ::GetMenuStringW(Handle, item, text.data(), n + 1, flags);
  text.resize(n);
  return win::Narrow(text);
}

int TMenu::GetMenuString(uint item, char* str, int count, uint flags) const {
  if (!str || count <= 0) return 0;
  // The result is cut to fit the terminator, and the return value counts the bytes copied, not the
  // full length: with count 5, "Window" becomes "Wind" and 4 is returned.
  std::string s = GetMenuString(item, flags);
  size_t n = std::min<size_t>(s.size(), size_t(count - 1));
  std::memcpy(str, s.data(), n);
  str[n] = 0;
  return int(n);
}

TPopupMenu::TPopupMenu() : TMenu(::CreatePopupMenu(), true) {}

int TPopupMenu::TrackPopupMenu(uint flags, int x, int y, int reserved, HWND owner, const TRect* rect) {
  // With TPM_RETURNCMD in flags the result is the chosen command, or 0 if none; otherwise it only
  // tells success from failure.
  return ::TrackPopupMenu(Handle, flags, x, y, reserved, owner, rect);
}

// ---- menu descriptors ----

TMenuDescr::TMenuDescr() : TMenu() {}

TMenuDescr::TMenuDescr(TResId id, int fg, int eg, int cg, int og, int wg, int hg, TModule* module)
    : TMenu(nullptr, true), Id(id), GroupCount{fg, eg, cg, og, wg, hg} {
  // The handle is loaded here rather than in the initialiser because the module may first have to
  // default to the application.
  if (!module) module = GetApplicationObject();
  Handle = module ? module->LoadMenu(id) : nullptr;
}

TMenuDescr::TMenuDescr(HMENU handle, int fg, int eg, int cg, int og, int wg, int hg)
    : TMenu(nullptr, true), GroupCount{fg, eg, cg, og, wg, hg} {
  // The caller keeps its own handle; this object destroys only the copy.
  if (handle) Handle = CopyMenu(handle, false);
}

// The base starts with a null handle, so the assignment finds nothing to destroy.
TMenuDescr::TMenuDescr(const TMenuDescr& other) : TMenu(nullptr, true) { *this = other; }

TMenuDescr& TMenuDescr::operator=(const TMenuDescr& other) {
  // Without this test, self-assignment would destroy the menu before copying from it.
  if (this == &other) return *this;
  if (Handle && ShouldDelete) ::DestroyMenu(Handle);
  Handle = other.Handle ? CopyMenu(other.Handle, false) : nullptr;
  ShouldDelete = true;
  Id = other.Id;
  std::memcpy(GroupCount, other.GroupCount, sizeof GroupCount);
  return *this;
}

void TMenuDescr::AppendCopy(HMENU target, HMENU source, int pos) {
  MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
  if (!::GetMenuItemInfoW(source, pos, TRUE, &info)) return;
  uint state = info.fState & (MFS_GRAYED | MFS_CHECKED);
  std::wstring text = ItemText(source, pos);
  if (info.fType & MFT_SEPARATOR)
    ::AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
  else if (info.hSubMenu)  // the popup itself is shared, not copied
    ::AppendMenuW(target, MF_POPUP | MF_STRING | state | (info.fType & MFT_RIGHTJUSTIFY),
                  UINT_PTR(info.hSubMenu), text.c_str());
  else
    ::AppendMenuW(target, MF_STRING | state, info.wID, text.c_str());
}

HMENU TMenuDescr::MakeMenuBar() const {
  // Unlike Merge, this takes every top-level item and ignores the group counts.
  HMENU bar = ::CreateMenu();
  int count = Handle ? ::GetMenuItemCount(Handle) : 0;
  for (int i = 0; i < count; ++i) AppendCopy(bar, Handle, i);
  return bar;
}

HMENU TMenuDescr::Merge(const TMenuDescr& child) const {
  HMENU bar = ::CreateMenu();
  // Positions of the next unread group in each menu.
  int mine = 0, theirs = 0;
  int myCount = Handle ? ::GetMenuItemCount(Handle) : 0;
  int childCount = child.Handle ? ::GetMenuItemCount(child.Handle) : 0;
  for (int g = 0; g < NumGroups; ++g) {
    // A negative count is treated as an empty group.
    int m = std::max(0, GroupCount[g]), c = std::max(0, child.GroupCount[g]);
    // A group the child fills replaces the parent's group entirely. If the parent's counts start
    // 1, 2 and the child's 0, 1, the bar gets parent item 0, then child item 0; parent items 1 and
    // 2 are left out.
    if (c > 0) {
      for (int i = 0; i < c && theirs + i < childCount; ++i) AppendCopy(bar, child.Handle, theirs + i);
    } else {
      for (int i = 0; i < m && mine + i < myCount; ++i) AppendCopy(bar, Handle, mine + i);
    }
    // Both positions advance whichever side was used, so replaced items are skipped and later
    // groups stay aligned. The bounds tests above cover counts larger than the actual menu.
    mine += m;
    theirs += c;
  }
  return bar;
}
