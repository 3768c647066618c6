#include "propforms.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "a_file16.h"
#include "a_pack.h"
#include "dmprops.h"
#include "vdecor.h"
#include "vfields.h"
#include "vform.h"

namespace {

constexpr int kForms[] = {dm::kFramePropForm, dm::kLinePropForm, dm::kTextPropForm,
                          dm::kPicturePropForm};

// One field a row: a label-less column of edit fields, boxes and lists.
constexpr int kLeft = 8, kTop = 8, kRowStep = 24, kFieldWidth = 140, kFieldHeight = 20;
constexpr int kPageWidth = 160, kPageHeight = 200;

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

  void Edit(const char* key) { Place(new VEditElemInfo, key); }

  void Check(const char* key, const char* caption) {
    auto* box = new VCheckBoxInfo;
    box->Caption = caption;
    Place(box, key);
  }

  void Choice(const char* key, std::initializer_list<const char*> items) {
    auto* list = new VComboBoxInfo;
    for (const char* item : items) list->AddString(item);
    Place(list, key);
  }

 private:
  void Place(VDocElemInfo* field, const char* key) {
    field->Name = key;
    field->Attr.X = kLeft;
    field->Attr.Y = kTop + row_++ * kRowStep;
    field->Attr.W = kFieldWidth;
    field->Attr.H = kFieldHeight;
    SetFont(field->LogFont);
    form_.AddElem(field);
  }

  VFormInfo& form_;
  int row_ = 0;
};

// Frame: position and size, filling, line width and style.
void FrameFields(Builder& b) {
  for (const char* key : {"2", "3", "4", "5"}) b.Edit(key);
  b.Check("9", "\xC7\xE0\xEB\xE8\xE2\xEA\xE0");  // "Заливка"
  b.Edit("12");
  b.Choice("53", {"\xCF\xF0\xFF\xEC\xEE\xF3\xE3\xEE\xEB\xFC\xED\xE8\xEA",  // "Прямоугольник"
                  "\xC2\xE4\xE0\xE2\xEB\xE5\xED\xED\xE0\xFF",              // "Вдавленная"
                  "\xC2\xFB\xEF\xF3\xEA\xEB\xE0\xFF",                      // "Выпуклая"
                  "\xD1 \xF2\xE5\xED\xFC\xFE",                             // "С тенью"
                  "\xCE\xEA\xED\xEE",                                      // "Окно"
                  "\xCD\xE5\xE2\xE8\xE4\xE8\xEC\xE0\xFF",                  // "Невидимая"
                  "\xCB\xE8\xED\xE8\xFF \xF1\xED\xE8\xE7\xF3"});           // "Линия снизу"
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

}  // namespace

VFormInfo* BuildPropForm(int number) {
  void (*fields)(Builder&) = number == dm::kFramePropForm     ? FrameFields
                             : number == dm::kLinePropForm    ? LineFields
                             : number == dm::kTextPropForm    ? TextFields
                             : number == dm::kPicturePropForm ? PictureFields
                                                              : nullptr;
  if (!fields) return nullptr;
  auto* form = new VFormInfo;
  form->Id = AUniqueIdent();
  form->Creator = "";
  form->Current()->Size = VPoint(kPageWidth, kPageHeight);
  form->Current()->Color = 0xFFFFFF;
  Builder builder(*form);
  fields(builder);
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
