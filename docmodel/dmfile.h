#pragma once
// Whole files of the data model: memory-pack records (a_pack_record.h) and plain bytes.
// Each write either leaves the whole file or removes what it began.
#include "a_pack.h"
#include "a_str.h"
#include "docmodel_api.h"

namespace dm {

// A new file (replacing one of that name) holding exactly these bytes.
DOCMODEL_API bool WriteWholeFile(const char* path, const void* data, long length);
// A new file holding one memory-pack record of the pack's bytes.
DOCMODEL_API bool SaveRecordFile(const char* path, const AMemPack& pack);
// The record at the start of the file, never longer than the file; false when the file
// cannot be opened or the record is damaged or cut short.
DOCMODEL_API bool LoadRecordFile(const char* path, AMemPack& pack);
// The record is written beside the file and takes its place in one step; false, with the
// file as it was, when either fails.
DOCMODEL_API bool ReplaceRecordFile(const char* path, const AMemPack& pack);
// The file of that name in the settings record's temporary folder, which is made when
// missing; the bare name without a settings record.
DOCMODEL_API AString TempFilePath(const char* name);

}  // namespace dm
