/*
 * Copies new address book files to a staging folder, backs up the files they will replace, and
 * then swaps them in one after another. CopyWhole does both kinds of copy, each Staged record
 * holds the paths of one file, and Undo works from those records after a failure. No existing
 * target is replaced until all copies and backups are complete, so an earlier failure only needs
 * the staged files removed.
 */
#include "addrupdate.h"

#include <memory>

#include "a_file16.h"
#include "plainname.h"
#include "platform.h"

namespace {

constexpr long kChunk = 32768;
constexpr char kBackupSuffix[] = ".OLD";

// Copies the file whole; false, with the target removed, when it is not.
bool CopyWhole(const std::string& source, const std::string& target) {
  AFile16 in(source.c_str());
  if (in.Open() != AFile16::kOk) return false;
  const long size = in.Size(1);
  AFile16 out(target.c_str());
  bool whole = size >= 0 && out.Create() == AFile16::kOk && out.Open() == AFile16::kOk;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  long copied = 0;
  // With full reads, a 70000-byte file takes 32768, 32768 and 4464 bytes; an empty read or a short
  // write ends the loop as a failure. An empty file skips the loop and can still count as whole.
  while (whole && copied < size) {
    long got = in.Get(buffer.get(), kChunk);
    whole = got > 0 && out.Put(buffer.get(), got) == got;
    if (whole) copied += got;
  }
  whole = whole && copied == size && out.Size(1) == size;
  out.Close();
  in.Close();
  if (!whole) AFile16::DeleteFile(target.c_str());
  return whole;
}

struct Staged {
  std::string staged, target, backup;  // backup empty when the target did not exist
};

// Puts back the replaced targets, newest first, and removes what is left staged.
void Undo(const std::vector<Staged>& files, size_t replaced) {
  // With replaced = 2 this visits 1, then 0; with 0 nothing has been swapped and only the removal
  // below runs.
  for (size_t i = replaced; i-- > 0;) {
    if (files[i].backup.empty())
      AFile16::DeleteFile(files[i].target.c_str());
    else
      APlatform::Current().FileReplace(files[i].backup.c_str(), files[i].target.c_str());
  }
  for (const Staged& s : files) {
    AFile16::DeleteFile(s.staged.c_str());
    if (!s.backup.empty()) AFile16::DeleteFile(s.backup.c_str());
  }
}

}  // namespace

std::string LastComponent(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

AddrBookUpdate InstallAddressBook(const std::string& root, const std::vector<std::string>& files,
                                  const std::function<void()>& step) {
  if (files.empty()) return AddrBookUpdate::Refused;
  // All names are checked before any folder is made, so a refusal leaves the disk as it was.
  for (const std::string& file : files)
    if (!arc::PlainName(LastComponent(file))) return AddrBookUpdate::Refused;
  const std::string book = root + kAddrBookFolder + "\\";
  const std::string staging = root + kAddrBookStaging + "\\";
  APlatform& platform = APlatform::Current();
  platform.FolderMake((root + kAddrBookFolder).c_str());
  if (!platform.FolderMake((root + kAddrBookStaging).c_str())) return AddrBookUpdate::Failed;

  std::vector<Staged> staged;
  for (const std::string& file : files) {
    const std::string name = LastComponent(file);
    Staged s{staging + name, book + name, std::string()};
    // Recorded before the copy, so that Undo also covers this file when its copy or backup fails.
    staged.push_back(s);
    if (!CopyWhole(file, s.staged)) {
      Undo(staged, 0);
      return AddrBookUpdate::Failed;
    }
    if (AFile16::FileExists(s.target.c_str())) {
      staged.back().backup = s.staged + kBackupSuffix;
      if (!CopyWhole(s.target, staged.back().backup)) {
        Undo(staged, 0);
        return AddrBookUpdate::Failed;
      }
    }
    if (step) step();
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (!APlatform::Current().FileReplace(staged[i].staged.c_str(), staged[i].target.c_str())) {
      // Entry i itself was not swapped, so i is the count of entries to put back.
      Undo(staged, i);
      return AddrBookUpdate::Failed;
    }
  }
  for (const Staged& s : staged)
    if (!s.backup.empty()) AFile16::DeleteFile(s.backup.c_str());
  return AddrBookUpdate::Installed;
}
