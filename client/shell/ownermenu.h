#pragma once
// Owner-drawn menus: the command pictures of the menus and the control bar, one record
// per command (its text with the key after a tab, and its measured size), and the
// measuring and drawing of one item. Texts are code page 1251.
#include <windows.h>

#include <cstdint>

struct menu_struct {
  uint16_t command;
  char text[128];  // at most 127 characters
  uint16_t width;  // 0 until measured
  uint16_t height;
};

struct MenuBitmapRow {
  int bitmap;  // resource number in the program
  int command;
  HBITMAP loaded;  // null until LoadMenuBitmaps
};

inline constexpr int kMenuBitmapRows = 34;
extern MenuBitmapRow MenuBitmaps[kMenuBitmapRows];

// The command of the menu bar's invisible item, whose drawing measures every record.
inline constexpr UINT kMeasureAllCommand = 1;

void LoadMenuBitmaps();  // from the program's own resources
void FreeMenuBitmaps();
HBITMAP BitmapForCommand(int command);  // the first row's, null when none

int FindMenuItem(int command);  // index in the item list, -1 when none
int MenuItemCount();
menu_struct* MenuItem(int index);
// Appends a record unless the command has one; the text is cut to 127 characters.
void AddMenuItem(int command, const char* text);

// Turns the popup's text items owner-drawn and registers their records.
void MakeOwnerDrawMenu(HMENU popup);
// Every popup of the window's menu bar, then the records of the tree window's popups.
void MakeOwnerDrawMenus(HWND mainWindow);

void MeasureMenuItem(MEASUREITEMSTRUCT& measure);
void DrawMenuItem(const DRAWITEMSTRUCT& draw);
