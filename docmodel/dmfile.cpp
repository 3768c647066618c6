/*
 * Writes and reads whole files on top of AFile16. Each write, plain or record, ends in one helper
 * that compares the final position with the length expected and deletes the file on any mismatch.
 * Replacing a record first saves a complete new file beside the old one and only then swaps them,
 * so a failed save never touches the old file.
 */
#include "dmfile.h"

#include "a_file16.h"
#include "a_pack_record.h"
#include "a_str.h"
#include "platform.h"
#include "vglobal.h"

// windows.h names ReplaceFile for its wide function.
#undef ReplaceFile

namespace dm {

namespace {

// Writes through `write` into a new file and checks that `expected` bytes arrived.
template <class Writer>
bool WriteFile(const char* path, long expected, Writer write) {
  if (!path) return false;
  bool whole = false;
  {
    AFile16 file(path, 0);
    if (file.Create() != AFile16::kOk || file.Open() != AFile16::kOk) {
      AFile16::DeleteFile(path);
      return false;
    }
    write(file);
    whole = file.CurrentPos() == expected;
    // Close stands first in the condition so that it runs even when the length was wrong.
    whole = file.Close() == AFile16::kOk && whole;
  }
  if (!whole) AFile16::DeleteFile(path);
  return whole;
}

}  // namespace

bool WriteWholeFile(const char* path, const void* data, long length) {
  if (length < 0 || (length > 0 && !data)) return false;
  return WriteFile(path, length, [&](AFile16& file) {
    if (length > 0) file.Put(data, length);
  });
}

bool SaveRecordFile(const char* path, const AMemPack& pack) {
  // A pack of 100 bytes must end at position 100 + kMemPackRecordExtra.
  const long expected = static_cast<long>(pack.Length()) + kMemPackRecordExtra;
  return WriteFile(path, expected, [&](AFile16& file) { pack.Save(&file); });
}

bool LoadRecordFile(const char* path, AMemPack& pack) {
  if (!path || !AFile16::FileExists(path)) return false;
  AFile16 file(path, 0);
  if (file.Open() != AFile16::kOk) return false;
  const long size = file.Size(1);
  // Too short even for the record of an empty pack.
  if (size < kMemPackRecordExtra) return false;
  pack.Load(&file, size);
  return pack.IsValid() != 0;
}

bool ReplaceRecordFile(const char* path, const AMemPack& pack) {
  if (!path) return false;
  AString fresh(path);
  fresh += ".new";
  if (!SaveRecordFile(fresh.Val(), pack)) return false;
  if (AFile16::ReplaceFile(fresh.Val(), path)) return true;
  AFile16::DeleteFile(fresh.Val());
  return false;
}

AString TempFilePath(const char* name) {
  AString path;
  if (VGlobal* settings = GETGLOBAL()) {
    path = settings->TempPath;
    if (path.Len()) APlatform::Current().FolderMake(path.Val());
  }
  // No separator is added between the two, so TempPath has to end with its own.
  path += name ? name : "";
  return path;
}

}  // namespace dm
