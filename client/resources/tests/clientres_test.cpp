// The client's resources read back from this program's module through the W functions:
// each dialog template made into a real dialog and its controls checked by id, kind and
// text; the menus walked item by item; the status strings, accelerators and pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "textbound.h"

namespace {

// A null name asks for the handle of the running executable, so the resources under test must be
// linked into the test program itself. The handle is not counted and is never freed.
HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

// The length is passed in, so the text needs no terminator and a count of 0 gives an empty string.
// The cast holds because wchar_t has 16 bits on Windows.
std::string Utf8(const wchar_t* text, int length) {
  return cp::Utf8FromUtf16(std::u16string(reinterpret_cast<const char16_t*>(text), size_t(length)));
}

// At most 511 characters are read, since the 512 include the terminator. An empty text and a
// failed call both give an empty string.
std::string WindowText(HWND window) {
  wchar_t text[512];
  int n = ::GetWindowTextW(window, text, 512);
  return Utf8(text, n);
}

// What a control is, as a user meets it.
enum Kind { Push, DefPush, Radio, Check, Group, Edit, List, Label, Frame, Icon };

// The last two fields have defaults, so an entry may stop after its text: {1, DefPush, "Создать"}
// demands no style bits and expects a visible control.
struct Control {
  int id;
  Kind kind;
  const char* text;  // nullptr: not checked (list boxes, edits)
  // Used as a mask: bits outside it are left free, and 0 passes for every control.
  DWORD style = 0;   // style bits that must be set
  // Compared with IsWindowVisible, which also looks at the parents. True therefore demands that
  // the dialog itself is shown by its template, because nothing in the tests shows it.
  bool visible = true;
};

// The list names the controls that must exist. A control in the resource that is not listed here
// goes unnoticed, so a new one has to be added by hand.
struct Template {
  int id;
  const char* caption;
  std::vector<Control> controls;
};

// With both bits the owner paints the rows while the list box still keeps their strings.
constexpr DWORD kOwnerList = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;

// The table is built on the first call and handed out by reference afterwards. A label with "" and
// false stands for a control that exists but is empty and hidden until the program uses it.
const std::vector<Template>& Templates() {
  static const std::vector<Template> all = {
      {2, "Новый блок редакторов",
       {{1, DefPush, "Создать"}, {2, Push, "Отменить"}, {1052, Push, "Помощь"}, {1053, Edit, nullptr},
        {1054, Group, "Возрастающая нумерация"}, {1055, Edit, nullptr}, {1056, Edit, nullptr},
        {1057, Edit, nullptr}, {1058, Edit, nullptr}}},
      {1111, "Путь документа",
       {{1, DefPush, "Закрыть"}, {118, Push, "Помощь"}, {101, List, nullptr, kOwnerList | LBS_USETABSTOPS},
        {102, Push, "Вверх"}, {103, Push, "Вниз"}, {104, Edit, nullptr}, {105, List, nullptr, kOwnerList},
        {106, List, nullptr, kOwnerList}, {107, List, nullptr, kOwnerList}, {108, Radio, "часы"},
        {109, Radio, "дни"}, {112, Radio, "относительно (рекомендуется)"}, {113, Radio, "абсолютно"},
        {110, Push, "Показать поле"}, {111, Push, "График маршрута"},
        {114, Check, "Копию в архив!", 0, false}}},
      {1113, "Список элементов",
       {{101, DefPush, "Выбрать"}, {2, Push, "Закрыть"}, {118, Push, "Помощь"},
        {102, List, nullptr, kOwnerList | LBS_SORT}}},
      {1116, "Список форм",
       {{1, DefPush, "Выбрать"}, {2, Push, "Отменить"}, {1052, Push, "Помощь"}, {102, Push, "Удалить"},
        {105, Label, "", 0, false}, {103, Group, "Просмотр"}, {106, Label, "", 0, false},
        {104, Edit, nullptr, ES_MULTILINE | ES_READONLY}}},
      {1126, "Порядок элементов",
       {{1, DefPush, "Закрыть"}, {1052, Push, "Помощь"}, {101, List, nullptr, kOwnerList},
        {1119, Push, "Вверх"}, {1036, Push, "Вниз"}}},
      {1127, "Список",
       {{1, DefPush, "Выбрать"}, {2, Push, "Закрыть"}, {1052, Push, "Помощь"}, {101, List, nullptr, kOwnerList}}},
      {1128, "История документа",
       {{1, DefPush, "Закрыть"}, {118, Push, "Помощь"}, {105, Frame, ""}, {106, Radio, "временной"},
        {107, Radio, "схематический"}, {108, Group, nullptr}}},
      {1129, "Проверка формы",
       {{1, DefPush, "OK"}, {2, Push, "Cancel"}, {998, Push, "Помощь"}, {101, List, nullptr}, {1002, Icon, nullptr}}},
      {4203, "Легенда", {{1, DefPush, "OK"}}},
  };
  return all;
}

// TRUE on WM_INITDIALOG lets the dialog manager set the first focus. FALSE for every other message
// leaves it to the default handling, so no program code runs and the template is seen as stored.
INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

std::string ClassOf(HWND window) {
  wchar_t name[64];
  int n = ::GetClassNameW(window, name, 64);
  return Utf8(name, n);
}

// The kind a control shows, read from its class and style.
Kind KindOf(HWND control) {
  // Window class names ignore case, hence _stricmp: "EDIT" and "Edit" are the same class.
  std::string cls = ClassOf(control);
  DWORD style = DWORD(::GetWindowLongW(control, GWL_STYLE));
  if (_stricmp(cls.c_str(), "Edit") == 0) return Edit;
  if (_stricmp(cls.c_str(), "ListBox") == 0) return List;
  if (_stricmp(cls.c_str(), "Static") == 0) {
    // The low bits of a static's style hold one number, not separate flags, so they are masked out
    // and compared whole. A type other than icon or black frame counts as a label.
    DWORD type = style & SS_TYPEMASK;
    return type == SS_ICON ? Icon : type == SS_BLACKFRAME ? Frame : Label;
  }
  // Button types are numbers too: BS_DEFPUSHBUTTON is 1 and BS_AUTOCHECKBOX is 3, so testing
  // single bits would take a check box for a default button. A class not matched above also lands
  // here and is read as a button.
  switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return DefPush;
    case BS_AUTORADIOBUTTON: case BS_RADIOBUTTON: return Radio;
    case BS_AUTOCHECKBOX: case BS_CHECKBOX: return Check;
    case BS_GROUPBOX: return Group;
    default: return Push;
  }
}

// The two traces put the template id and the control id into each failure message. An ASSERT
// leaves the whole test, so the templates after a missing dialog or control are not examined.
TEST(ClientDialogs, EveryTemplateHasItsControlsKindsAndTexts) {
  for (const Template& t : Templates()) {
    SCOPED_TRACE(t.id);
    // A modeless dialog needs no message loop here: its controls exist as soon as the call
    // returns, and the call gives null when the template is absent.
    HWND dialog = ::CreateDialogParamW(Module(), MAKEINTRESOURCEW(t.id), nullptr, Quiet, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), t.caption);
    for (const Control& c : t.controls) {
      SCOPED_TRACE(c.id);
      HWND control = ::GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(KindOf(control), c.kind);
      // EXPECT_EQ would build a string from the pointer, so a null text must be skipped before it.
      if (c.text) {
        EXPECT_EQ(WindowText(control), c.text);
      }
      // The required bits must all be present. For kOwnerList | LBS_SORT the mask is 0x10 + 0x40 +
      // 0x02 = 0x52, and a list without LBS_SORT gives 0x50 and fails.
      EXPECT_EQ(DWORD(::GetWindowLongW(control, GWL_STYLE)) & c.style, c.style);
      EXPECT_EQ(::IsWindowVisible(control) != 0, c.visible);
    }
    ::DestroyWindow(dialog);
  }
}

// An automatic radio button clears the others of its own group. If 108, 109, 112 and 113 formed
// one group, the click on 113 would also clear 109, which was marked first.
TEST(ClientDialogs, RadioPairsAreGroupsOfTheirOwn) {
  HWND dialog = ::CreateDialogParamW(Module(), MAKEINTRESOURCEW(1111), nullptr, Quiet, 0);
  ASSERT_NE(dialog, nullptr);
  ::CheckRadioButton(dialog, 108, 109, 109);
  ::SendDlgItemMessageW(dialog, 113, BM_CLICK, 0, 0);
  // Choosing "абсолютно" leaves the unit pair alone.
  EXPECT_EQ(::IsDlgButtonChecked(dialog, 109), UINT(BST_CHECKED));
  // Quiet does nothing on a click, so the mark appears only if the button sets it by itself, as an
  // automatic radio button does.
  EXPECT_EQ(::IsDlgButtonChecked(dialog, 113), UINT(BST_CHECKED));
  EXPECT_EQ(::IsDlgButtonChecked(dialog, 112), UINT(BST_UNCHECKED));
  ::DestroyWindow(dialog);
}

// A menu as lines "popup/.../text=id"; pop-ups as "popup/text>".
void Walk(HMENU menu, const std::string& path, std::vector<std::string>& lines) {
  // The walk goes depth first in menu order, so the lines can be compared with a list in sequence.
  // The path is empty at the top and ends in "/" below it.
  for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
    wchar_t text[256];
    // MF_BYPOSITION makes i a position. Without it the number would be looked up as a command id.
    int length = ::GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
    std::string name = path + Utf8(text, length);
    // Pop-ups must be recognised first: GetMenuItemID gives -1 for them, which would pass the test
    // for a command below.
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      lines.push_back(name + ">");
      Walk(sub, name + "/", lines);
    } else if (::GetMenuItemID(menu, i) != 0) {
      // Separators have the id 0 and leave no line. A command two levels down becomes
      // "Link/Конвертация/" + "DOS" + "=1127".
      lines.push_back(name + "=" + std::to_string(::GetMenuItemID(menu, i)));
    }
  }
}

// A menu that cannot be loaded gives an empty list, so the tests fail on a comparison instead of
// walking a null handle. The loaded menu belongs to no window and has to be destroyed here, which
// takes its pop-ups with it.
std::vector<std::string> MenuLines(int id) {
  std::vector<std::string> lines;
  HMENU menu = ::LoadMenuW(Module(), MAKEINTRESOURCEW(id));
  if (!menu) return lines;
  Walk(menu, "", lines);
  ::DestroyMenu(menu);
  return lines;
}

// Whole lists are compared, so a missing, extra or moved item fails. Ids have a meaning only
// within their menu: 1059 is "Создать новый" in 1003 and "&По высоте страницы" in 1004.
TEST(ClientMenus, LinkedFilePopupsHoldTheirCommandsInOrder) {
  EXPECT_EQ(MenuLines(1002), (std::vector<std::string>{
                                 "Link>", "Link/Открыть=1057", "Link/Открыть как текст=1056", "Link/Печать=1058",
                                 "Link/Конвертация>", "Link/Конвертация/DOS=1127", "Link/Конвертация/Windows=1128",
                                 "Link/Сохранить как...=1129", "Link/Отсоединить=1130"}));
  EXPECT_EQ(MenuLines(1003), (std::vector<std::string>{"Link>", "Link/Открыть существующий=1060",
                                                        "Link/Создать новый=1059"}));
}

// The item of `menu` with the command id, as "text" (the first one met).
std::string ItemText(int menu, int id) {
  // Each call loads and walks the menu anew, and the first match in walk order wins when an id
  // occurs more than once.
  for (const std::string& line : MenuLines(menu)) {
    // The id follows the last "=", so an item's text may itself contain one. Pop-up lines end in
    // ">" and carry no id.
    size_t eq = line.rfind('=');
    if (eq != std::string::npos && line.substr(eq + 1) == std::to_string(id)) {
      // For "Link/Печать=1058" this finds the slash before "Печать". For a top-level item such as
      // "A=5" it is npos, and unsigned wrap-around makes the start 0 and the length 1, which is
      // "A".
      size_t slash = line.rfind('/', eq);
      return line.substr(slash + 1, eq - slash - 1);
    }
  }
  // A visible marker rather than an empty string, so that an absent item is told apart from an
  // item without text.
  return "(none)";
}

// Serves menu items and string table entries alike: an id and the exact text expected under it.
struct Item {
  int id;
  const char* text;
};

TEST(ClientMenus, DesignerMenuCarriesEveryCanvasAndViewCommand) {
  const Item items[] = {
      {101, "&Выделить группу"}, {1077, "&Линия"}, {1081, "&Горизонтальная линия"},
      {1084, "&Вертикальная линия"}, {1076, "&Рамка"}, {1082, "&Текст"}, {1068, "&Рисунок"},
      {1073, "&Редактор"}, {1071, "&Список выбора"}, {1079, "&Список"}, {1070, "&Галочка"},
      {1069, "&Кнопка"}, {1072, "&Оригинальная кнопка"}, {1083, "&Таблица"},
      {1078, "Присоединенный файл"}, {1080, "&Подпись"}, {1004, "&Добавить"}, {1054, "&Вставить"},
      {1035, "&Удалить"}, {1021, "&Очистить"}, {1022, "&Поднять наверх"}, {1023, "&Опустить вниз"},
      {135, "&Жирный"}, {136, "&Наклонный"}, {137, "&Нормальный"}, {138, "&Подчеркнутый"},
      {139, "&Больше"}, {140, "&Меньше"}, {141, "&Цвет шрифта"}, {142, "&Цвет фона"},
      {1024, "&Скопировать в буфер"}, {1026, "&Взять в буфер"}, {1043, "&Найти..."},
      {1046, "Растянуть на всю страницу"}, {1049, "Создать маршрут"}, {1050, "&По ширине страницы"},
      {1053, "Горизонтальное центрирование"}, {1059, "&По высоте страницы"},
      {1062, "&Редактировать..."}, {1090, "&Вставить из буфера"}, {1091, "Самый нижний"},
      {1092, "Самый верхний"}, {1096, "Печать в файл"}, {1101, "&Шаг вперед"}, {1102, "Маршрут..."},
      {1111, "Проверить ..."}, {1114, "Порядок элементов..."}, {1118, "&Шаг назад"},
      {1120, "Вертикальное центрирование"}, {1051, "&Сетка"}, {1097, "Перерисовать все"},
      {1094, "&Печать"}, {1095, "&Просмотр печати"}, {1108, "Сохранить форму ..."},
      {1109, "&Экспорт в файл ..."}, {1112, "Послать форму ..."}, {1029, "Add form info"},
      {1063, "В файл ..."}, {1047, "Выпустить ..."}, {1075, "Новый ИД"}, {1125, "&Обычная"},
      {1126, "&Сетевая"}};
  for (const Item& item : items) EXPECT_EQ(ItemText(1004, item.id), item.text) << item.id;
  // ItemText drops the path, so the places of a few items are checked on the full lines. This
  // matters for "&Добавить", which is both a pop-up and the command 1004 inside "&Страницы".
  std::vector<std::string> lines = MenuLines(1004);
  for (const char* line : {"&Страницы/&Добавить=1004", "&Добавить/&Линия=1077", "&Отладка/&Обычная=1125"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(ClientMenus, TestMenuItemsWithoutTextOfTheirOwnShowTheirStatusText) {
  // Menu text and status text are separate resources even when close: 1045 has a question mark
  // here and none in the string table.
  const Item own[] = {{1107, "&Сохранить документ"}, {1045, "Кто следующий?"}, {1048, "Маршрут документа"},
                      {1064, "&Редактировать"}, {1065, "Все ID уникальные"}};
  for (const Item& item : own) EXPECT_EQ(ItemText(1100, item.id), item.text) << item.id;
  // The expected text is read from the string table rather than repeated, so the menu and the
  // status bar must change together for these ids.
  for (int id : {1094, 1095, 1104, 1123, 1051, 1097}) {
    wchar_t text[256];
    int n = ::LoadStringW(Module(), UINT(id), text, 256);
    // Without this an absent string and an item with empty text would compare equal.
    ASSERT_GT(n, 0) << id;
    EXPECT_EQ(ItemText(1100, id), Utf8(text, n)) << id;
  }
  // For these ids only presence is asked; their wording is free.
  for (int id : {1055, 1117, 1050, 1025, 1086, 1006, 1008, 1007, 1096}) EXPECT_NE(ItemText(1100, id), "(none)") << id;
}

TEST(ClientMenus, ScriptEditorMenuCarriesItsCommands) {
  const Item items[] = {{1110, "Сохранить..."}, {1061, "Прочитать..."}, {1118, "&Отмена"},
                        {1026, "Взять в буфер"}, {1024, "Скопировать в буфер"}, {1090, "Вставить из буфера"},
                        {1042, "Найти..."}, {1044, "Поиск дальше"}, {1099, "Поиск с заменой..."},
                        {1038, "&События..."}, {1040, "&Функции объекта..."}, {1041, "&Свойства объекта..."},
                        {1011, "&Функции языка..."}, {1013, "&Конструкции языка..."}, {1009, "&Проверить"},
                        {1016, "&Старт"}, {1017, "&Стоп"}, {1012, "&Справка"}};
  for (const Item& item : items) EXPECT_EQ(ItemText(1005, item.id), item.text) << item.id;
  // "(none)" would also come from a menu that failed to load; the texts matched above rule that
  // out.
  EXPECT_EQ(ItemText(1005, 1014), "(none)");  // the parameters command has no item
}

// The same id may be worded differently in a menu: 1077 is "&Линия" in the designer menu and
// "Вставка линии" here.
TEST(ClientStrings, StatusTextsStandUnderTheirCommandIds) {
  const Item strings[] = {
      {1077, "Вставка линии"}, {1076, "Вставка рамки"}, {1082, "Вставка текста"}, {1068, "Вставка картинки"},
      {1073, "Вставка редактора"}, {1071, "Вставка списка выбора"}, {1079, "Вставка списка"},
      {1070, "Вставка галочки"}, {1083, "Вставка таблицы"}, {1078, "Вставка присоединенного файла"},
      {1080, "Вставка подписи"}, {1004, "Добавить страницу"}, {1054, "Вставить страницу"},
      {1035, "Удалить страницу"}, {1021, "Очистить страницу"}, {1024, "Скопировать в буфер"},
      {1026, "Взять в буфер"}, {1043, "Найти поле"}, {1045, "Кто следующий"}, {1046, "Растянуть на страницу"},
      {1048, "Маршрут документа"}, {1049, "Создать маршрут заново"}, {1053, "Горизонтальное центрирование"},
      {1062, "Редактор макросов"}, {1090, "Вставить из буфера"}, {1091, "Ниже всех"}, {1092, "Выше всех"},
      {1101, "Отмена шага назад"}, {1102, "Маршрут"}, {1114, "Порядок элемнтов"}, {1118, "Шаг назад"},
      {1120, "Вертикальное центрирование"}, {1094, "Печать формы"}, {1095, "Просмотр формы перед печатью"},
      {1104, "Дальше по маршруту"}, {1123, "История документа"}, {1051, "Показать сетку"},
      {1097, "Перерисовать все окна"}, {1108, "Сохранить форму"}, {1109, "Экспорт формы в файл"},
      {1112, "Отправить форму"}, {1063, "Записать макросы в файл"}, {1047, "Выпустить форму в обращение"},
      {1075, "Присовить форме новый идентификатор"}, {1125, "Обычная отладка формы"},
      {1126, "Сетевая отладка формы"}};
  for (const Item& s : strings) {
    wchar_t text[256];
    // For a missing string n is 0, so no character of the unset buffer is read and the comparison
    // fails with an empty text.
    int n = ::LoadStringW(Module(), UINT(s.id), text, 256);
    EXPECT_EQ(Utf8(text, n), s.text) << s.id;
  }
  wchar_t text[16];
  EXPECT_EQ(::LoadStringW(Module(), 1029, text, 16), 0);  // "Add form info" has no status text
}

// The shell's texts named for its commands: the tree's pop-up commands, the page commands,
// the host connection and the form albums; delete and properties are not mixed up.
TEST(ClientStrings, TheShellsCommandTextsStandUnderTheirIds) {
  const Item strings[] = {{3211, "Очистить корзину"},
                          {3216, "Выделить"},
                          {3215, "Удалить документ или папку"},
                          {3221, "Свойства документа или папки"},
                          {3277, "Сменить пароль"},
                          {3270, "Соединение с хостом"},
                          {3308, "Открыть новую форму"},
                          {3319, "Размножение текущей страницы"},
                          {3320, "Удаление текущей страницы"}};
  for (const Item& s : strings) {
    wchar_t text[256];
    int n = ::LoadStringW(Module(), UINT(s.id), text, 256);
    EXPECT_EQ(Utf8(text, n), s.text) << s.id;
  }
}

// The table shares the number 1100 with a menu. Resource ids are separate for each resource type,
// so the two do not clash.
TEST(ClientAccelerators, CtrlInsertCopiesAndShiftInsertPastes) {
  HACCEL table = ::LoadAcceleratorsW(Module(), MAKEINTRESOURCEW(1100));
  ASSERT_NE(table, nullptr);
  // There is room for more than the two expected entries, so that an added one shows in the count
  // instead of being cut off.
  ACCEL keys[8];
  int n = ::CopyAcceleratorTableW(table, keys, 8);
  ASSERT_EQ(n, 2);
  // An absent command gives a zeroed entry, whose key 0 is not VK_INSERT, so the checks below fail
  // cleanly.
  auto find = [&](WORD cmd) {
    for (int i = 0; i < n; ++i)
      if (keys[i].cmd == cmd) return keys[i];
    return ACCEL{};
  };
  EXPECT_EQ(find(1024).key, VK_INSERT);
  // Only the key type and modifier bits are compared, and exactly: Ctrl must be there while Shift
  // and Alt must not.
  EXPECT_EQ(find(1024).fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | FCONTROL);
  EXPECT_EQ(find(1090).key, VK_INSERT);
  EXPECT_EQ(find(1090).fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | FSHIFT);
  ::DestroyAcceleratorTable(table);
}

TEST(ClientPictures, BitmapsAndIconsLoadWithTheirSizes) {
  struct Picture {
    int id;
    UINT type;
    int width, height;
  };
  std::vector<Picture> pictures = {{4220, IMAGE_BITMAP, 400, 300}};
  for (int id : {1023, 1026, 1051, 1053, 1054, 1055, 1057, 1058, 1059, 1060, 1061, 1062})
    pictures.push_back({id, IMAGE_BITMAP, 16, 15});
  // Each icon is expected at 32 by 32, though only the width is compared for icons below.
  for (int id : {4200, 4201, 4210, 4211, 4212, 4213, 4214, 4215, 4216, 4217, 1002, 1, 4, 5})
    pictures.push_back({id, IMAGE_ICON, 32, 32});
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.id);
    // The product passes LR_DEFAULTSIZE for icons and 0 for bitmaps. With sizes of 0 a bitmap
    // keeps its stored size, while an icon takes the system's icon metric, so the expected 32
    // depends on that metric being 32.
    HANDLE image = ::LoadImageW(Module(), MAKEINTRESOURCEW(p.id), p.type, 0, 0, LR_DEFAULTSIZE * (p.type == IMAGE_ICON));
    ASSERT_NE(image, nullptr);
    if (p.type == IMAGE_BITMAP) {
      BITMAP bm{};
      ::GetObjectW(image, sizeof bm, &bm);
      EXPECT_EQ(bm.bmWidth, p.width);
      EXPECT_EQ(bm.bmHeight, p.height);
      ::DeleteObject(image);
    } else {
      ICONINFO info{};
      // The call makes two new bitmaps that the caller owns, so both are deleted along with the
      // icon. An icon without a colour bitmap leaves bm zeroed and fails the width check.
      ASSERT_TRUE(::GetIconInfo(HICON(image), &info));
      BITMAP bm{};
      ::GetObjectW(info.hbmColor, sizeof bm, &bm);
      EXPECT_EQ(bm.bmWidth, p.width);
      ::DeleteObject(info.hbmColor);
      ::DeleteObject(info.hbmMask);
      ::DestroyIcon(HICON(image));
    }
  }
}

// A glyph's background is the grey that the button gadget reads as transparent.
TEST(ClientPictures, EditorGlyphsHaveTheGadgetBackgroundAndAShape) {
  for (int id : {1023, 1026, 1051, 1053, 1054, 1055, 1057, 1058, 1059, 1060, 1061, 1062}) {
    SCOPED_TRACE(id);
    // LR_CREATEDIBSECTION keeps the stored colours instead of matching them to the display, which
    // the exact comparison with grey needs.
    HBITMAP glyph = HBITMAP(::LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(glyph, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The former bitmap is kept because a glyph still selected into a DC cannot be deleted.
    HGDIOBJ old = ::SelectObject(dc, glyph);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(192, 192, 192));
    // Counts the pixels that differ from the background among 16 * 15 = 240. At least 11 are
    // needed, so a blank grey picture fails.
    int ink = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) ink += ::GetPixel(dc, x, y) != RGB(192, 192, 192);
    EXPECT_GT(ink, 10);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(glyph);
  }
}

}  // namespace
