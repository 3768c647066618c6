#include "propforms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "a_file16.h"
#include "a_pack.h"
#include "dmprops.h"
#include "vdecor.h"
#include "vfields.h"
#include "vform.h"

namespace {

constexpr int kForms[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, dm::kFramePropForm, dm::kLinePropForm,
                          dm::kTextPropForm, dm::kPicturePropForm};

// One field a row in columns of at most kRows rows: edit fields, boxes, lists and
// buttons without labels; a multi-line edit field takes three rows.
constexpr int kLeft = 8, kTop = 8, kRowStep = 24, kFieldWidth = 140, kFieldHeight = 20;
constexpr int kRows = 16, kColumnStep = kFieldWidth + 8;
constexpr int kPageWidth = 160, kPageHeight = 200;
constexpr uint32_t kMultiLine = 0x0004 | 0x00200000;  // ES_MULTILINE, WS_VSCROLL

// The forms carry nothing of the machine that builds them: no identifier, creator or
// settings' font.
void SetFont(VLogFont& font) {
  std::memset(&font, 0, sizeof font);
  font.lfHeight = -13;
  font.lfWeight = 400;
  font.lfCharSet = 204;  // Cyrillic
  std::strcpy(font.lfFaceName, "Arial");
}

class Builder {
 public:
  explicit Builder(VFormInfo& form) : form_(form) {}

  void Edit(const char* key) { Place(new VEditElemInfo, key, 1); }

  // Shown only: a text that the property it names does not take back.
  void Shown(const char* key) {
    auto* edit = new VEditElemInfo;
    edit->Attr.Style |= kEditReadOnly;
    Place(edit, key, 1);
  }

  void Lines(const char* key) {
    auto* edit = new VEditElemInfo;
    edit->Attr.Style |= kMultiLine;
    edit->MaxLength = 0x7FFF;
    Place(edit, key, 3);
  }

  void Check(const char* key, const char* caption) {
    auto* box = new VCheckBoxInfo;
    box->Caption = caption;
    Place(box, key, 1);
  }

  void Choice(const char* key, std::initializer_list<const char*> items) {
    auto* list = new VComboBoxInfo;
    for (const char* item : items) list->AddString(item);
    Place(list, key, 1);
  }

  void Choice(const char* key, const char* const* items, int count) {
    auto* list = new VComboBoxInfo;
    for (int i = 0; i < count; ++i) list->AddString(items[i]);
    Place(list, key, 1);
  }

  // A button named "btn" and its action code, which the property sheet's canvas carries out.
  void Button(int action, const char* caption) {
    auto* button = new VButtonInfo;
    button->Caption = caption;
    button->Action = int16_t(action);
    const std::string name = "btn" + std::to_string(action);
    Place(button, name.c_str(), 1);
  }

  // The page just holds the columns used.
  void FitPage() {
    form_.Current()->Size = VPoint(kLeft + (column_ + 1) * kColumnStep, kTop + deepest_ * kRowStep + 8);
  }

 private:
  void Place(VDocElemInfo* field, const char* key, int rows) {
    if (row_ + rows > kRows) {
      ++column_;
      row_ = 0;
    }
    field->Name = key;
    field->Attr.X = kLeft + column_ * kColumnStep;
    field->Attr.Y = kTop + row_ * kRowStep;
    field->Attr.W = kFieldWidth;
    field->Attr.H = kFieldHeight + (rows - 1) * kRowStep;
    row_ += rows;
    deepest_ = std::max(deepest_, row_);
    SetFont(field->LogFont);
    form_.AddElem(field);
  }

  VFormInfo& form_;
  int row_ = 0, column_ = 0, deepest_ = 0;
};

// Captions in code page 1251.
constexpr char kVisible[] = "\xC2\xE8\xE4\xE8\xEC\xEE\xE5";                    // "Видимое"
constexpr char kDisabled[] = "\xCD\xE5\xE4\xEE\xF1\xF2\xF3\xEF\xED\xEE\xE5";  // "Недоступное"
constexpr char kExtra[] = "\xCE\xF1\xEE\xE1\xEE\xE5";                          // "Особое"
constexpr char kFont[] = "\xD8\xF0\xE8\xF4\xF2...";                            // "Шрифт..."
constexpr char kBack[] = "\xD4\xEE\xED...";                                     // "Фон..."
constexpr char kColour[] = "\xD6\xE2\xE5\xF2...";                               // "Цвет..."
constexpr const char* kFrameStyles[] = {
    "\xCF\xF0\xFF\xEC\xEE\xF3\xE3\xEE\xEB\xFC\xED\xE8\xEA",  // "Прямоугольник"
    "\xC2\xE4\xE0\xE2\xEB\xE5\xED\xED\xE0\xFF",              // "Вдавленная"
    "\xC2\xFB\xEF\xF3\xEA\xEB\xE0\xFF",                      // "Выпуклая"
    "\xD1 \xF2\xE5\xED\xFC\xFE",                             // "С тенью"
    "\xCE\xEA\xED\xEE",                                      // "Окно"
    "\xCD\xE5\xE2\xE8\xE4\xE8\xEC\xE0\xFF",                  // "Невидимая"
    "\xCB\xE8\xED\xE8\xFF \xF1\xED\xE8\xE7\xF3"};            // "Линия снизу"

void FrameStyle(Builder& b) { b.Choice("53", kFrameStyles, 7); }

// Frame: position and size, filling, line width and style.
void FrameFields(Builder& b) {
  for (const char* key : {"2", "3", "4", "5"}) b.Edit(key);
  b.Check("9", "\xC7\xE0\xEB\xE8\xE2\xEA\xE0");  // "Заливка"
  b.Edit("12");
  FrameStyle(b);
}

// Line: both end points, width, double and dotted.
void LineFields(Builder& b) {
  for (const char* key : {"2", "3", "6", "7", "12"}) b.Edit(key);
  b.Check("53", "\xC4\xE2\xEE\xE9\xED\xE0\xFF");  // "Двойная"
  b.Check("54", "\xCF\xF3\xED\xEA\xF2\xE8\xF0");  // "Пунктир"
}

// Text: the text, position and size, shadow and the spare value.
void TextFields(Builder& b) {
  for (const char* key : {"1", "2", "3", "4", "5"}) b.Edit(key);
  b.Check("8", "\xD2\xE5\xED\xFC");  // "Тень"
  b.Edit("12");
}

// Picture: its name, position and size.
void PictureFields(Builder& b) {
  for (const char* key : {"100", "2", "3", "4", "5"}) b.Edit(key);
}

// The form itself: page size and name, form name, texts, its fields and decorations by
// page, the query flag, the page colour and the form's addressees.
void FormFields(Builder& b) {
  for (const char* key : {"4", "5", "100", "33"}) b.Edit(key);
  b.Lines("40");
  b.Edit("41");
  b.Edit("42");
  b.Lines("34");  // listings only: the form takes no value for them
  b.Lines("35");
  b.Check("113", "\xD4\xEE\xF0\xEC\xE0-\xE7\xE0\xEF\xF0\xEE\xF1");  // "Форма-запрос"
  b.Button(0, kBack);
  b.Button(16, "\xC0\xE4\xF0\xE5\xF1\xE0\xF2\xFB...");  // "Адресаты..."
}

// What every field kind shows: place and size, flags, name, addressee, description,
// frame, font, colours and the four address lists.
void FieldFields(Builder& b) {
  for (const char* key : {"2", "3", "4", "5"}) b.Edit(key);
  b.Check("31", kVisible);
  b.Check("32", kDisabled);
  b.Edit("100");
  b.Shown("103");  // the first addressee's name; the list comes from its button
  b.Lines("105");
  b.Check("106", kExtra);
  FrameStyle(b);
  b.Edit("12");
  b.Button(1, kFont);
  b.Button(0, kBack);
  b.Button(5, "\xD6\xE2\xE5\xF2 \xF0\xE0\xEC\xEA\xE8...");          // "Цвет рамки..."
  b.Button(10, "\xC0\xE4\xF0\xE5\xF1\xE0\xF2...");                    // "Адресат..."
  b.Button(11, "\xC7\xE0\xEF\xE8\xF1\xFC...");                         // "Запись..."
  b.Button(12, "\xC2\xE8\xE4\xE8\xEC\xEE\xF1\xF2\xFC...");          // "Видимость..."
  b.Button(13, "\xCA\xEE\xEF\xE8\xE8...");                              // "Копии..."
  b.Button(15, "\xCA\xE2\xE8\xF2\xE0\xED\xF6\xE8\xE8...");          // "Квитанции..."
}

void EditFields(Builder& b) {
  FieldFields(b);
  b.Lines("1");
  b.Check("15", "\xCC\xED\xEE\xE3\xEE\xF1\xF2\xF0\xEE\xF7\xED\xEE\xE5");  // "Многострочное"
  b.Check("16", "\xC2\xE5\xF0\xF2. \xEF\xF0\xEE\xEA\xF0\xF3\xF2\xEA\xE0");  // "Верт. прокрутка"
  b.Check("17", "\xC3\xEE\xF0\xE8\xE7. \xEF\xF0\xEE\xEA\xF0\xF3\xF2\xEA\xE0");  // "Гориз. прокрутка"
  b.Edit("18");
  b.Choice("20", {"\xCD\xE5\xF2", "\xD7\xE8\xF1\xEB\xEE", "\xC4\xE0\xF2\xE0",  // "Нет", "Число", "Дата"
                  "\xD8\xE0\xE1\xEB\xEE\xED", "\xC4\xE8\xE0\xEF\xE0\xE7\xEE\xED"});  // "Шаблон", "Диапазон"
  b.Edit("21");
  b.Choice("25", {"\xCF\xEE \xF6\xE5\xED\xF2\xF0\xF3", "\xC2\xEB\xE5\xE2\xEE",  // "По центру", "Влево"
                  "\xC2\xEF\xF0\xE0\xE2\xEE"});                                    // "Вправо"
  b.Choice("26", {"\xCA\xE0\xEA \xE2\xE2\xE5\xE4\xE5\xED\xEE",                  // "Как введено"
                  "\xD1\xF2\xF0\xEE\xF7\xED\xFB\xE5", "\xCF\xF0\xEE\xEF\xE8\xF1\xED\xFB\xE5"});  // "Строчные", "Прописные"
  b.Check("27", "OEM");
  b.Check("28", "\xCF\xE0\xF0\xEE\xEB\xFC");  // "Пароль"
  b.Check("29", "\xD2\xEE\xEB\xFC\xEA\xEE \xF7\xF2\xE5\xED\xE8\xE5");  // "Только чтение"
  b.Check("14", "\xD0\xE0\xF1\xF2\xB8\xF2 \xEF\xEE \xF2\xE5\xEA\xF1\xF2\xF3");  // "Растёт по тексту"
}

// Choice lists and lists: sorted, and the items a line each.
void ItemFields(Builder& b) {
  FieldFields(b);
  b.Check("10", "\xD1\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xEA\xE0");  // "Сортировка"
  b.Lines("11");
}

void CaptionFields(Builder& b) {
  FieldFields(b);
  b.Edit("1");
}

// Buttons: the caption and the action code as its index.
void ButtonFields(Builder& b) {
  CaptionFields(b);
  static const char* const codes[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                      "9", "10", "11", "12", "13", "14", "15", "16", "17"};
  b.Choice("101", codes, 18);
}

// Tables: limits, the selection's look, and the fonts and colours of their parts.
void TableFields(Builder& b) {
  FieldFields(b);
  b.Edit("130");
  b.Edit("131");
  b.Choice("73", {"\xCD\xE5\xF2", "\xD0\xE0\xEC\xEA\xE0 \xF4\xEE\xEA\xF3\xF1\xE0",  // "Нет", "Рамка фокуса"
                  "\xCA\xEE\xED\xF2\xF3\xF0", "\xC6\xE8\xF0\xED\xFB\xE9 \xEA\xEE\xED\xF2\xF3\xF0",  // "Контур", "Жирный контур"
                  "\xC7\xE0\xEB\xE8\xE2\xEA\xE0"});  // "Заливка"
  b.Button(4, "\xD8\xF0\xE8\xF4\xF2 \xED\xEE\xEC\xE5\xF0\xEE\xE2...");  // "Шрифт номеров..."
  b.Button(6, "\xD8\xF0\xE8\xF4\xF2 \xE7\xE0\xE3\xEE\xEB\xEE\xE2\xEA\xEE\xE2...");  // "Шрифт заголовков..."
  b.Button(8, "\xD8\xF0\xE8\xF4\xF2 \xE4\xE0\xED\xED\xFB\xF5...");  // "Шрифт данных..."
  for (int action : {7, 9, 17}) b.Button(action, kColour);
}

// Linked files: the path and its file dialog.
void LinkFields(Builder& b) {
  FieldFields(b);
  b.Edit("64");
  b.Button(14, "\xD4\xE0\xE9\xEB...");  // "Файл..."
}

using Fields = void (*)(Builder&);

// Forms 0 (the form) to 8 (the field kinds), then the decorations' 10 to 13.
Fields FieldsOf(int number) {
  static const Fields kinds[] = {FormFields,   EditFields,     ItemFields, ItemFields,
                                 CaptionFields, ButtonFields, TableFields, LinkFields, FieldFields};
  if (number >= 0 && number <= 8) return kinds[number];
  return number == dm::kFramePropForm     ? FrameFields
         : number == dm::kLinePropForm    ? LineFields
         : number == dm::kTextPropForm    ? TextFields
         : number == dm::kPicturePropForm ? PictureFields
                                          : nullptr;
}

}  // namespace

VFormInfo* BuildPropForm(int number) {
  Fields fields = FieldsOf(number);
  if (!fields) return nullptr;
  auto* form = new VFormInfo;
  form->Id = AUniqueIdent();
  form->Creator = "";
  form->Current()->Size = VPoint(kPageWidth, kPageHeight);
  form->Current()->Color = 0xFFFFFF;
  Builder builder(*form);
  fields(builder);
  if (number <= 8) builder.FitPage();
  return form;
}

int WritePropForms(const char* folder) {
  int failed = 0;
  for (int number : kForms) {
    std::unique_ptr<VFormInfo> form(BuildPropForm(number));
    AMemPack pack;
    form->Pack(&pack);
    char path[1024];
    std::snprintf(path, sizeof path, "%s#%d.frm", folder, number);
    AFile16 file(path, 0);
    bool whole = file.Create() == AFile16::kOk && file.Open() == AFile16::kOk;
    if (whole) {
      pack.Save(&file);
      whole = file.Size(1) == pack.Size();
      whole = file.Close() == AFile16::kOk && whole;
    }
    if (!whole) ++failed;
  }
  return failed;
}
