/*
 * Builds the mail forms in memory and writes them out as record files. The file name selects the
 * form's name and header fields; the fields are stacked down the first page with the message
 * filling the rest, and a second page is added after them. Writing goes through the same builder
 * for each known name, packs the result and counts the files that fail without stopping at one.
 */
#include "mailforms.h"

#include <cstring>
#include <memory>
#include <string>

#include "dmfile.h"
#include "vfields.h"
#include "vform.h"
#include "vmail.h"
#include "vroute.h"

namespace {

constexpr int kPageWidth = 560, kPageHeight = 420;
constexpr int kLeft = 10, kWidth = 540, kLineHeight = 24;

void SetFont(VLogFont& font) {
  std::memset(&font, 0, sizeof font);
  font.lfHeight = -13;
  font.lfWeight = 400;
  font.lfCharSet = 204;  // Cyrillic
  std::strcpy(font.lfFaceName, "Arial");
}

VEditElemInfo* Edit(VFormInfo& form, const char* name, int top, int height) {
  auto* field = new VEditElemInfo;
  field->Name = name;
  field->Attr.X = kLeft;
  field->Attr.Y = top;
  field->Attr.W = kWidth;
  field->Attr.H = height;
  SetFont(field->LogFont);
  if (height > kLineHeight) field->Attr.Style |= kEditMultiLine;
  form.AddElem(field);
  return field;
}

// The header lines of the letter forms, top to bottom, then the message below them.
void Letter(VFormInfo& form, std::initializer_list<const char*> header) {
  // Three header lines stand at 10, 34 and 58; the message then starts at 82 and is 420 - 82 - 10
  // = 328 high, which makes it multi-line in Edit.
  int top = 10;
  for (const char* name : header) {
    Edit(form, name, top, kLineHeight - 4);
    top += kLineHeight;
  }
  Edit(form, "Message", top, kPageHeight - top - 10);
}

}  // namespace

VFormInfo* BuildMailForm(const char* fileName) {
  if (!fileName) return nullptr;
  const std::string name(fileName);
  auto* form = new VFormInfo;
  form->Id = AUniqueIdent();
  form->Creator = "";
  form->Current()->Size = VPoint(kPageWidth, kPageHeight);
  form->Current()->Color = 0xFFFFFF;
  if (name == kNewLetterForm) {
    form->Name = "mail";
    Letter(*form, {"Subject"});
  } else if (name == kReplyForm) {
    form->Name = "reply";
    Letter(*form, {"Subject", "Sender", "SendTime"});
    // The reply goes back along a route of one point: the letter's creator.
    VEditElemInfo* back = Edit(*form, "fiction", 0, 0);
    back->Flags &= static_cast<uint16_t>(~kElemVisible);
    form->Route.Add(new VRoutePoint("fiction"));
  } else if (name == kReceivedLetterForm) {
    form->Name = "mail_rcv";
    Letter(*form, {"Subject", "Sender", "SendTime", "Size"});
  } else {
    delete form;
    return nullptr;
  }
  // The second page takes the attachments.
  form->AddNewPage();
  form->Page(1)->Size = VPoint(kPageWidth, kPageHeight);
  form->Page(1)->Color = 0xFFFFFF;
  return form;
}

int WriteMailForms(const char* folder) {
  int failed = 0;
  for (const char* name : {kNewLetterForm, kReplyForm, kReceivedLetterForm}) {
    // The result is used without a null check, so each name in this list needs its branch in
    // BuildMailForm.
    std::unique_ptr<VFormInfo> form(BuildMailForm(name));
    AMemPack pack;
    form->Pack(&pack);
    const std::string path = std::string(folder ? folder : "") + name;
    if (!dm::SaveRecordFile(path.c_str(), pack)) ++failed;
  }
  return failed;
}
