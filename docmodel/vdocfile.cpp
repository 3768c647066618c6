// Document files: one memory-pack record holding the document stream.
#include "dmfile.h"
#include "vdoc.h"

int VDocInfo::RenameDoc(const char* path, const char* newName) {
  AMemPack record;
  if (!dm::LoadRecordFile(path, record)) return 0;
  VDocInfo document;
  document.UnPack(&record);
  if (!document.IsValid()) return 0;
  document.Name = newName ? newName : "";
  AMemPack renamed;
  document.Pack(&renamed);
  return dm::ReplaceRecordFile(path, renamed) ? 1 : 0;
}
