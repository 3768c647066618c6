// The released demo forms, stored as the designer stores them, and the album of two.
#include <memory>

#include "DWH/a_dwh.h"
#include "basrun.h"
#include "demo.h"
#include "demofiles.h"
#include "dmfile.h"
#include "formstore.h"
#include "kdini.h"
#include "vfields.h"
#include "vform.h"
#include "vroute.h"
#include "vtext.h"

namespace {

// The values from 0 up index kDemoUsers directly, so they must stay below kDemoUserCount; kFree is
// -1 and must be tested for before indexing.
enum : int { kFree = -1, kFirst = 0, kSecond = 1 };

struct FieldSpec {
  const char* name;
  const char* label;
  int lines;      // 1 for a one-line field
  int addressee;  // kFree, or the user whose route point the field is
};

// A form with fewer than four fields leaves the rest empty: the null name ends the loop in
// MakeForm, so no filled field may follow an empty one.
struct FormSpec {
  const char* name;
  const char* title;
  const char* file;  // the album's form file, or null when not in the album
  FieldSpec fields[4];
};

// Each form's route goes from the first user to the second (his field) and back.
const FormSpec kForms[] = {
    {"\xD1\xEB\xF3\xE6\xE5\xE1\xED\xE0\xFF \xE7\xE0\xEF\xE8\xF1\xEA\xE0",  // "Служебная записка"
     "\xD1\xCB\xD3\xC6\xC5\xC1\xCD\xC0\xDF \xC7\xC0\xCF\xC8\xD1\xCA\xC0",
     "MEMO.FRM",
     {{"subject", "\xD2\xE5\xEC\xE0:", 1, kFree},
      {"text", "\xD2\xE5\xEA\xF1\xF2:", 5, kFree},
      {"resolution", "\xD0\xE5\xE7\xEE\xEB\xFE\xF6\xE8\xFF:", 2, kSecond},
      {"done", "\xC8\xF1\xEF\xEE\xEB\xED\xE5\xED\xEE:", 1, kFirst}}},
    {"\xC7\xE0\xFF\xE2\xEA\xE0 \xED\xE0 \xEE\xE1\xEE\xF0\xF3\xE4\xEE\xE2\xE0\xED\xE8\xE5",  // "Заявка на оборудование"
     "\xC7\xC0\xDF\xC2\xCA\xC0 \xCD\xC0 \xCE\xC1\xCE\xD0\xD3\xC4\xCE\xC2\xC0\xCD\xC8\xC5",
     "REQUEST.FRM",
     {{"equipment", "\xCE\xE1\xEE\xF0\xF3\xE4\xEE\xE2\xE0\xED\xE8\xE5:", 1, kFree},
      {"count", "\xCA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE:", 1, kFree},
      {"decision", "\xD0\xE5\xF8\xE5\xED\xE8\xE5:", 2, kSecond},
      {"received", "\xCF\xEE\xEB\xF3\xF7\xE5\xED\xEE:", 1, kFirst}}},
    {"\xC7\xE0\xEF\xF0\xEE\xF1 \xF1\xE2\xE5\xE4\xE5\xED\xE8\xE9",  // "Запрос сведений"
     "\xC7\xC0\xCF\xD0\xCE\xD1 \xD1\xC2\xC5\xC4\xC5\xCD\xC8\xC9",
     nullptr,
     {{"question", "\xC2\xEE\xEF\xF0\xEE\xF1:", 3, kFree},
      {"answer", "\xCE\xF2\xE2\xE5\xF2:", 3, kSecond},
      {"seen", "\xCE\xF2\xEC\xE5\xF2\xEA\xE0 \xEE \xEF\xEE\xEB\xF3\xF7\xE5\xED\xE8\xE8:", 1, kFirst},
      {}}},
};

// "Демонстрационные формы"
constexpr char kAlbumName[] =
    "\xC4\xE5\xEC\xEE\xED\xF1\xF2\xF0\xE0\xF6\xE8\xEE\xED\xED\xFB\xE5 \xF4\xEE\xF0\xEC\xFB";

constexpr int kLabelLeft = 20, kFieldLeft = 170, kFieldRight = 570, kLineHeight = 22;

// Text is set before CreateNewRect, which sizes the decoration from it; the one-unit bounds only
// place its top left corner.
void AddText(VFormInfo& form, const char* text, int left, int top, int16_t shadow) {
  auto* decoration = new VTextDecoration;
  decoration->Text = text;
  decoration->Shadow = shadow;
  decoration->Bounds = VRect(left, top, left + 1, top + 1);
  decoration->CreateNewRect();  // the rectangle the text needs
  form.AddDecor(decoration);
}

// Builds a form from its table row, laying the fields out downwards from 56. The addressees come
// from kDemoUsers, not from the user whose library is being filled, so both users get the same
// forms and routes. For the first form the fields start at 56, 92, 192 and 244.
std::unique_ptr<VFormInfo> MakeForm(const FormSpec& spec, const DemoLayout& layout) {
  auto form = std::make_unique<VFormInfo>();
  form->Name = spec.name;
  AddText(*form, spec.title, kLabelLeft, 16, 1);
  int top = 56;
  for (const FieldSpec& field : spec.fields) {
    if (!field.name) break;
    AddText(*form, field.label, kLabelLeft, top + 3, 0);
    // 16 units a line plus 6 for the edges: one line gives 22, which is kLineHeight, two give 38
    // and five give 86.
    const int height = field.lines * (kLineHeight - 6) + 6;
    auto* edit = new VEditElemInfo(VPoint(kFieldLeft, top), VPoint(kFieldRight, top + height));
    edit->Name = field.name;
    if (field.lines > 1) edit->Attr.Style |= kEditMultiLine | kEditVScroll;
    if (field.addressee != kFree) {
      const DemoUser& user = kDemoUsers[field.addressee];
      edit->Address.Add(user.description, layout.Address(user).c_str());
    }
    form->AddElem(edit);
    // The route follows the order of the table, so reordering a form's rows can change who gets it
    // first. The point refers to its field by name, which must match the edit's Name.
    if (field.addressee != kFree) form->Route.Add(new VRoutePoint(field.name));
    top += height + 14;
  }
  form->State |= kStateReleased;
  // A form made here is trusted, as one the designer stores.
  form->SetScriptGrants(kGrantAll);
  return form;
}

// The catalogue "ALBUMS\FORMLIST.INI" of one album, "ALBUMS\ALBUM1", with its form files.
bool WriteAlbum(const DemoLayout& layout, const DemoUser& user, std::string& failed) {
  // MakeFolders on the inner folder also makes "ALBUMS\", where the catalogue is saved. The
  // catalogue is saved last, after each form file it names has been written.
  const std::string albums = layout.Work(user) + "ALBUMS\\", folder = albums + "ALBUM1\\";
  if (!MakeFolders(folder)) {
    failed = folder;
    return false;
  }
  CIniFile catalogue((albums + "FORMLIST.INI").c_str());
  catalogue.SetString("ALBUM1", "AlbumName", kAlbumName);
  int number = 0;
  for (const FormSpec& spec : kForms) {
    if (!spec.file) continue;
    std::unique_ptr<VFormInfo> form = MakeForm(spec, layout);
    AMemPack pack;
    form->Pack(&pack);
    if (!dm::ReplaceRecordFile((folder + spec.file).c_str(), pack)) {
      failed = folder + spec.file;
      return false;
    }
    // The number grows only for forms that have a file, so the keys run without gaps: formname1
    // and formfile1 for MEMO.FRM, formname2 and formfile2 for REQUEST.FRM.
    const std::string n = std::to_string(++number);
    catalogue.SetString("ALBUM1", ("formname" + n).c_str(), spec.name);
    catalogue.SetString("ALBUM1", ("formfile" + n).c_str(), spec.file);
  }
  if (catalogue.Save()) return true;
  failed = albums + "FORMLIST.INI";
  return false;
}

}  // namespace

// Stores each form in the user's library, then writes the album, which makes its forms afresh from
// the same table. The first failure stops the work and leaves what was already stored; `failed`
// then names the library, not the form. The caller sets up the VGlobal record before this call and
// deletes it after both users are done.
bool BuildForms(const DemoLayout& layout, const DemoUser& user, std::string& failed) {
  const std::string library = layout.Work(user) + "resource\\template\\" + kFormLibraryName;
  for (const FormSpec& spec : kForms) {
    std::unique_ptr<VFormInfo> form = MakeForm(spec, layout);
    if (!StoreReceivedForm(form.get(), library.c_str(), kFormStorageName)) {
      failed = library;
      return false;
    }
  }
  return WriteAlbum(layout, user, failed);
}
