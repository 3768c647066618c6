/*
 * Turns the text items of a window's menus into owner-drawn ones, then measures and paints them
 * from one shared list of records looked up by command. MakeOwnerDrawMenus fills the list, the
 * drawing of the item kMeasureAllCommand gives the records their sizes, and MeasureMenuItem only
 * hands those sizes out. That order matters: an ordinary item measured before that drawing reports
 * 0 by 0. The pictures sit in a separate table, which LoadMenuBitmaps must fill before they show.
 */
#include "ownermenu.h"

#include <cstring>
#include <string>

#include "a_vector.h"
#include "trouble.h"
#include "wintext.h"

// Several commands may share one picture: 3352 serves 3307, 3305 and 3306. Each row loads its own
// handle even then, so each can be deleted on its own.
MenuBitmapRow MenuBitmaps[kMenuBitmapRows] = {
    {3301, 3202, nullptr},  {3327, 3205, nullptr},  {3302, 3203, nullptr},
    {3303, 3206, nullptr},  {3304, 3208, nullptr},  {3305, 3209, nullptr},
    {3326, 3254, nullptr},  {3324, 3218, nullptr},  {3331, 3221, nullptr},
    {3332, 3267, nullptr},  {3334, 3275, nullptr},  {3329, 3235, nullptr},
    {3330, 3263, nullptr},  {3320, 3232, nullptr},  {3339, 3215, nullptr},
    {3340, 3269, nullptr},  {3341, 3293, nullptr},  {3342, 3292, nullptr},
    {3345, 11000, nullptr}, {3348, 24310, nullptr}, {3346, 3276, nullptr},
    {3347, 3277, nullptr},  {3349, 3300, nullptr},  {3349, 3300, nullptr},
    {3361, 3308, nullptr},  {3350, 3270, nullptr},  {3362, 3230, nullptr},
    {3351, 3286, nullptr},  {3353, 3304, nullptr},  {3352, 3307, nullptr},
    {3352, 3305, nullptr},  {3352, 3306, nullptr},  {3363, 3319, nullptr},
    {3364, 3320, nullptr},
};

namespace {

// The records live for the whole run and go with the list at its end.
class MenuItemList : public AHVector<menu_struct*> {
 public:
  ~MenuItemList() override {
    for (int i = 0; i < Count(); ++i) delete (*this)[short(i)];
  }
};

MenuItemList& Items() {
  // Built on first use, so records can be added however early in the run the first call comes.
  static MenuItemList items;
  return items;
}

// The commands of the tree window's popup menus.
const struct {
  int command;
  const char* text;
} kPopupCommands[] = {
    {3216, "\xCE\xF2\xEC\xE5\xF2\xE8\xF2\xFC"},                                  // Отметить
    {3214, "\xCF\xE5\xF0\xE5\xE8\xEC\xE5\xED\xEE\xE2\xE0\xF2\xFC"},              // Переименовать
    {3215, "\xD3\xE4\xE0\xEB\xE8\xF2\xFC"},                                      // Удалить
    {3219, "\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xE2\xF1\xE5 \xE2 \xEF\xE0\xEF\xEA\xE5"},  // Удалить все в папке
    {3211, "\xCE\xF7\xE8\xF1\xF2\xE8\xF2\xFC \xEA\xEE\xF0\xE7\xE8\xED\xF3"},     // Очистить корзину
    {3276, "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC \xEF\xE0\xF0\xEE\xEB\xFC"},  // Установить пароль
    {3277, "\xD1\xEC\xE5\xED\xE8\xF2\xFC \xEF\xE0\xF0\xEE\xEB\xFC"},             // Сменить пароль
    {3221, "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0"},                                  // Свойства
};

SIZE Extent(HDC dc, const std::string& text) {
  std::wstring wide = win::Wide(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
  return size;
}

menu_struct& RecordFor(UINT command, int line) {
  // The line number goes only into the error report. Measuring passes 659 and drawing 583, which
  // tells the two callers apart there.
  int index = FindMenuItem(int(command));
  if (index < 0) InternalLogicError(kErrorMessage, line, "KD.CPP");
  return *MenuItem(index);
}

// A measure request brings no device context, so the sizes are taken here, with the font selected
// in the context of an item being drawn, and kept for later requests.
void MeasureAll(HDC dc) {
  int keyWidth = Extent(dc, "Shift-XX").cx;
  for (int i = 0; i < MenuItemCount(); ++i) {
    menu_struct& item = *MenuItem(i);
    // The whole text counts, tab and key included, and the key width is added to every item
    // whether it has a key or not. A text 90 wide with a key width of 50 gives 90 + 50 + 20 = 160.
    SIZE text = Extent(dc, item.text);
    item.width = uint16_t(text.cx + keyWidth + 20);
    // Heights under 21 become 20 and larger ones stay: 16 gives 20, 24 gives 24.
    item.height = uint16_t(text.cy < 21 ? 20 : text.cy);
  }
}

// Every pixel not of the top-left pixel's colour is set in the target.
void DrawTransparent(HDC target, HBITMAP bitmap, int x, int y, int width, int height) {
  // Pixels can be read only from a device context, so the picture is selected into a memory one
  // for the copy.
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, bitmap);
  COLORREF transparent = GetPixel(source, 0, 0);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      COLORREF colour = GetPixel(source, column, row);
      if (colour != transparent) SetPixel(target, x + column, y + row, colour);
    }
  // The picture must leave the context before that is deleted. MenuBitmaps keeps the handle, and a
  // bitmap still selected somewhere can be neither selected elsewhere nor deleted.
  SelectObject(source, old);
  DeleteDC(source);
}

void DrawItemText(HDC dc, const menu_struct& item, POINT place, const RECT& rect, UINT state) {
  std::string text = item.text;
  size_t tab = text.find('\t');
  // Without a tab the label is the whole text and the key stays empty. "Save\tCtrl-S" splits into
  // "Save" and "Ctrl-S".
  std::string label = text.substr(0, tab);
  std::string key = tab == std::string::npos ? std::string() : text.substr(tab + 1);
  bool disabled = state & (ODS_GRAYED | ODS_DISABLED);

  SetBkMode(dc, TRANSPARENT);
  COLORREF fill = GetSysColor(COLOR_MENU);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  if (state & ODS_SELECTED) {
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    fill = GetSysColor(COLOR_HIGHLIGHT);
  }
  // From here on the fill colour serves only the dots set over a disabled item, which take the
  // menu colour even when the item is selected.
  if (disabled) fill = GetSysColor(COLOR_MENU);

  std::wstring wideLabel = win::Wide(label);
  RECT labelRect{place.x, place.y, rect.right, rect.bottom};
  DrawTextW(dc, wideLabel.c_str(), int(wideLabel.size()), &labelRect, DT_SINGLELINE | DT_LEFT | DT_TOP);
  if (!key.empty() && !disabled) {
    std::wstring wideKey = win::Wide(key);
    TextOutW(dc, rect.right - Extent(dc, "Shift-XXX").cx, place.y, wideKey.c_str(), int(wideKey.size()));
  }
  // Greys the finished text by covering every second pixel, with the start shifted by one on odd
  // rows: row 0 sets columns 0, 2, 4 and row 1 sets 1, 3, 5. It must come after the text to cover
  // it.
  if (disabled)
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left + ((y - rect.top) & 1); x < rect.left + item.width; x += 2)
        SetPixel(dc, x, y, fill);
}

}  // namespace

void LoadMenuBitmaps() {
  HINSTANCE program = GetModuleHandleW(nullptr);
  // Rows that already hold a handle are skipped, so a repeated call leaks nothing and retries only
  // those that failed.
  for (MenuBitmapRow& row : MenuBitmaps)
    if (!row.loaded) row.loaded = LoadBitmapW(program, MAKEINTRESOURCEW(row.bitmap));
}

void FreeMenuBitmaps() {
  for (MenuBitmapRow& row : MenuBitmaps) {
    if (row.loaded) DeleteObject(row.loaded);
    // The null keeps a deleted handle from being drawn and lets LoadMenuBitmaps fill the row
    // again.
    row.loaded = nullptr;
  }
}

HBITMAP BitmapForCommand(int command) {
  for (const MenuBitmapRow& row : MenuBitmaps)
    if (row.command == command) return row.loaded;
  return nullptr;
}

int FindMenuItem(int command) {
  for (int i = 0; i < MenuItemCount(); ++i)
    if (MenuItem(i)->command == command) return i;
  return -1;
}

int MenuItemCount() { return Items().Count(); }

menu_struct* MenuItem(int index) { return Items()[short(index)]; }

void AddMenuItem(int command, const char* text) {
  // The first text of a command wins. MakeOwnerDrawMenus adds kPopupCommands last, so a command
  // that is also in the menu bar keeps the bar's text.
  if (FindMenuItem(command) >= 0) return;
  auto* item = new menu_struct{};
  item->command = uint16_t(command);
  // The record starts zeroed, so the last byte stays zero even when 127 bytes are copied.
  std::strncpy(item->text, text, sizeof item->text - 1);
  Items().Add(item);
}

void MakeOwnerDrawMenu(HMENU popup) {
  int count = GetMenuItemCount(popup);
  for (int pos = 0; pos < count; ++pos) {
    UINT state = GetMenuState(popup, UINT(pos), MF_BYPOSITION);
    // Separators stay; a nested popup keeps its submenu and text.
    if (state & (MF_SEPARATOR | MF_POPUP)) continue;
    UINT command = GetMenuItemID(popup, pos);
    wchar_t text[129] = {};
    // The text has to be read before the item is deleted, since its owner-drawn successor carries
    // none. A second pass over the same popup reads an empty text, but AddMenuItem keeps the
    // record of the first.
    GetMenuStringW(popup, UINT(pos), text, 129, MF_BYPOSITION);
    UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK);
    // Deleting and inserting at the same position leaves the item count and the order unchanged,
    // so the loop can go on by position.
    DeleteMenu(popup, UINT(pos), MF_BYPOSITION);
    InsertMenuW(popup, UINT(pos), keep | MF_BYPOSITION | MF_OWNERDRAW, command, nullptr);
    AddMenuItem(int(command), win::Narrow(text).c_str());
  }
}

void MakeOwnerDrawMenus(HWND mainWindow) {
  HMENU bar = GetMenu(mainWindow);
  // A window without a menu bar skips the loop but still gets the records of the tree window's
  // popups.
  int count = bar ? GetMenuItemCount(bar) : 0;
  for (int pos = 0; pos < count; ++pos)
    if (HMENU popup = GetSubMenu(bar, pos)) MakeOwnerDrawMenu(popup);
  for (const auto& item : kPopupCommands) AddMenuItem(item.command, item.text);
}

void MeasureMenuItem(MEASUREITEMSTRUCT& measure) {
  if (measure.itemID == kMeasureAllCommand) {
    measure.itemWidth = 0;
    measure.itemHeight = 0;
    return;
  }
  const menu_struct& item = RecordFor(measure.itemID, 659);
  measure.itemWidth = item.width;
  measure.itemHeight = item.height;
}

void DrawMenuItem(const DRAWITEMSTRUCT& draw) {
  HDC dc = draw.hDC;
  if (draw.itemID == kMeasureAllCommand) {
    MeasureAll(dc);
    return;
  }
  const menu_struct& item = RecordFor(draw.itemID, 583);
  SIZE x = Extent(dc, "X");
  const RECT& r = draw.rcItem;
  int mid = (r.top + r.bottom) / 2;

  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  int fillColour = -1;
  if (draw.itemAction & ODA_DRAWENTIRE) fillColour = COLOR_MENU;
  // Selection overrides the plain fill. When neither action bit is set, the background is left as
  // it is.
  if (draw.itemAction & ODA_SELECT) fillColour = draw.itemState & ODS_SELECTED ? COLOR_HIGHLIGHT : COLOR_MENU;
  if (fillColour >= 0) {
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(fillColour));
    // With the null pen a rectangle comes out one pixel short at the right and bottom, hence the +
    // 1 on both.
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    SelectObject(dc, oldBrush);
  }
  SelectObject(dc, oldPen);

  HBITMAP bitmap = BitmapForCommand(item.command);
  BITMAP info{};
  // An item without a picture keeps a gap 20 wide, so its text lines up with items whose picture
  // has that width.
  info.bmWidth = info.bmHeight = 20;
  if (bitmap) GetObjectW(bitmap, sizeof info, &info);
  if (bitmap) DrawTransparent(dc, bitmap, r.left + x.cx, mid - info.bmHeight / 2, info.bmWidth, info.bmHeight);
  // One character width stands on each side of the picture. With left 0, a character 8 wide and a
  // picture 20 wide the text starts at 36; in a row from 0 to 20 a text 16 high starts at 10 - 8 =
  // 2.
  POINT place{r.left + x.cx + info.bmWidth + x.cx, mid - x.cy / 2};
  DrawItemText(dc, item, place, r, draw.itemState);
}
