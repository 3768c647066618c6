#pragma once
// The files of one update run. Paths are UTF-16 from the directory search to the copy.
// Each chosen diskette file is first expanded beside its installed file under a unique
// temporary name; the installed files are replaced only once every copy is whole, and
// a replacement that Windows refuses puts every file replaced before it back.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The folder part of a path, with its trailing backslash, and the name after it.
std::wstring FolderOf(const std::wstring& path);
std::wstring NameOf(const std::wstring& path);
// Makes a directory end in a backslash.
std::wstring WithBackslash(std::wstring directory);
// A file (not a folder) exists at the path.
bool FileExists(const std::wstring& path);

// The name of a diskette file before compression; empty when it cannot be read.
std::wstring ExpandedNameOf(const std::wstring& path);

// The diskette's files, in the order the directory search gives them, whose expanded
// names are plain names of files in the installed folder: ordinary, read-only and
// archived files, without folders, hidden or system files, names starting with '.'
// and the updater's own file.
std::vector<std::wstring> ChooseFiles(const std::wstring& disketteFolder, const std::wstring& ownName,
                                      const std::wstring& installedFolder);

class VUpdateSet {
 public:
  explicit VUpdateSet(std::wstring installedFolder);
  ~VUpdateSet();  // removes every temporary file still left
  VUpdateSet(const VUpdateSet&) = delete;
  VUpdateSet& operator=(const VUpdateSet&) = delete;

  // Expands one diskette file beside its installed file. The path comes in as the source;
  // once the expanded name is known it names the target. Answers the expanded length, or
  // a negative LZ error code: -1 also for an empty or unusable expanded name, and
  // LZERROR_READ for a copy shorter or longer than the header announces.
  int32_t CopyExpandedFile(std::wstring& path);
  // Replaces the installed files by their expanded copies. On a refusal every file
  // already replaced is put back, the path names the refused target and the answer is
  // false; the installed files are then as before.
  bool Commit(std::wstring& failedPath);
  // The installed files replaced by Commit.
  size_t ReplacedCount() const { return Replaced; }

 private:
  struct Staged {
    std::wstring Target;
    std::wstring Copy;       // the expanded copy beside the target
    std::wstring Old;        // the installed file while the set is replaced
  };
  bool ReplaceOne(Staged& file);
  void PutBack(size_t count);
  std::wstring TemporaryName() const;

  std::wstring Folder;
  std::vector<Staged> Files;
  size_t Replaced = 0;
};
