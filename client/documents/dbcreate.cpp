// Documents from forms: the form chosen from the form library or the one chosen last,
// the name prompt, and one document or a numbered series, each from a fresh copy.
#include <cstdio>
#include <memory>
#include <string>

#include "a_pack.h"
#include "cplace.h"
#include "dbman.h"
#include "dmfile.h"
#include "dochost.h"
#include "doctexts.h"
#include "postkit.h"
#include "vdoc.h"
#include "vform.h"
#include "vglobal.h"

namespace {

constexpr int kNameSize = 1024;
constexpr int kCancel = 2;
constexpr int kEventCreated = 5;

// The form a creation works from: its stream and the grants it came with.
struct ChosenForm {
  AMemPack pack;
  unsigned grants = 0;
};

std::string Bytes(const AMemPack& pack) { return std::string(pack.GetData(), pack.Length()); }

// The last choice as this run wrote it to "prevform.tmp": the file holds no origin, so a
// form read back gets these grants only when its bytes are the ones written.
struct LastChoice {
  std::string bytes;
  unsigned grants = 0;
};
LastChoice lastChoice;

// A new form unpacked from the stream; null when the stream holds no valid form.
std::unique_ptr<VFormInfo> FormFrom(AMemPack& pack) {
  auto form = std::make_unique<VFormInfo>();
  pack.ResetRead();
  form->UnPack(&pack);
  if (!form->IsValid()) return nullptr;
  return form;
}

bool ReadLastForm(ChosenForm& chosen) {
  AMemPack record;
  if (!dm::LoadRecordFile(dm::TempFilePath(kLastFormFile).Val(), record)) return false;
  if (!FormFrom(record)) return false;
  chosen.pack = record;
  chosen.grants = Bytes(record) == lastChoice.bytes ? lastChoice.grants : 0;
  return true;
}

bool ChooseFromLibrary(ChosenForm& chosen) {
  AString library = GETGLOBAL()->TemplatePath;
  library += kFormLibrary;
  std::unique_ptr<VFormInfo> form(DocHost->ChooseForm(library.Val()));
  if (!form) return false;
  form->Pack(&chosen.pack);
  chosen.grants = form->GetScriptGrants();
  // A file not written keeps nothing in memory: what it still holds gets no grants.
  lastChoice = {};
  if (dm::ReplaceRecordFile(dm::TempFilePath(kLastFormFile).Val(), chosen.pack))
    lastChoice = {Bytes(chosen.pack), chosen.grants};
  return true;
}

// A new document on a fresh copy of the chosen form with its grants.
std::unique_ptr<VDocInfo> NewDocument(AMemPack& formStream, unsigned grants) {
  std::unique_ptr<VFormInfo> form = FormFrom(formStream);
  if (!form) return nullptr;
  form->SetScriptGrants(grants);
  auto document = std::make_unique<VDocInfo>();
  delete document->Form;
  document->Form = form.release();
  document->Form->Document = document.get();
  return document;
}

// The creator's first route points passed, event 5 run, the open fields built.
void PrepareNewDocument(VDocInfo* document) {
  if (OwnAddress) document->Form->CheckFirstRoutePoint(*OwnAddress);
  document->PlayEvent(kEventCreated, nullptr, nullptr, nullptr, nullptr, nullptr);
  document->Name = kUnnamed;
  document->CreateOpenElemList();
}

}  // namespace

VDocInfo* CDBMan::NewFromForm(AMemPack& formStream, unsigned grants) {
  std::unique_ptr<VDocInfo> document = NewDocument(formStream, grants);
  if (document) PrepareNewDocument(document.get());
  return document.release();
}

CDocument* CDBMan::CreateFromForm(CFolder* folder, int count) {
  ChosenForm chosen;
  if (!(DocHost->ShiftPressed() && ReadLastForm(chosen)) && !ChooseFromLibrary(chosen))
    return nullptr;
  std::unique_ptr<VDocInfo> document = NewDocument(chosen.pack, chosen.grants);
  if (!document) return nullptr;

  auto name = std::make_unique<char[]>(kNameSize);
  std::snprintf(name.get(), kNameSize, "%s", document->Form->Name.Val());
  if (DocHost->InputBox(kCreateCaption, kCreatePrompt, name.get(), kNameSize) == kCancel)
    return nullptr;
  if (!DocHost->CheckName(name.get())) return nullptr;

  const bool series = count > 1;
  if (series) DocHost->OpenProgress(count, kCreatingSeries);
  CDocument* made = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i) document = NewDocument(chosen.pack, chosen.grants);
    PrepareNewDocument(document.get());
    std::string placeName = name.get();
    if (series) {
      char number[16];
      std::snprintf(number, sizeof number, "%4d", i);
      placeName += number;
      DocHost->StepProgress(placeName.c_str());
    }
    made = CreateDocument(placeName.c_str(), folder, document.get());
  }
  if (series) DocHost->CloseProgress();
  return made;
}
