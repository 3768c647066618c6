/*
 * Rebuilds a mailed document from its first file and points the form's links at local copies. The
 * record is unpacked and checked before the links are touched, because copying leaves files
 * behind.
 */
#include "vreceive.h"

#include <memory>

#include "a_str.h"
#include "dmfile.h"
#include "vdoc.h"
#include "vform.h"
#include "vlink.h"

extern "C" int RECEIVEFORMLINKS(VFormInfo* form, AVector* files) {
  if (!form) return 0;
  ATVector<AString> paths(0);
  // The assignments to paths below are the one way back into the form, so GetLinks has to hand out
  // the form's own strings.
  form->GetLinks(&paths);
  int made = 0;
  for (int i = 0; i < paths.Count(); ++i) {
    const int at = i + 1;
    const AString* file = files && at < files->Count()
                              ? dynamic_cast<const AString*>((*files)[static_cast<short>(at)])
                              : nullptr;
    char copy[kLinkPathSize];
    if (file && RECEIVELINK(copy, file->Val())) {
      paths[static_cast<short>(i)] = copy;
      ++made;
    } else {
      paths[static_cast<short>(i)] = "";
    }
  }
  return made;
}

extern "C" VDocInfo* RECEIVEDOCUMENT(AVector* files) {
  const AString* first =
      files && files->Count() ? dynamic_cast<const AString*>((*files)[0]) : nullptr;
  AMemPack record;
  if (!first || !dm::LoadRecordFile(first->Val(), record)) return nullptr;
  auto document = std::make_unique<VDocInfo>();
  document->UnPack(&record);
  if (!document->IsValid()) return nullptr;
  RECEIVEFORMLINKS(document->Form, files);
  return document.release();
}
