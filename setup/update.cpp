/*
 * Chooses the diskette files that have an installed counterpart and replaces those in two phases.
 * CopyExpandedFile expands a source to a temporary file in the installed folder and records it in
 * Files. Commit then swaps the recorded copies in by renaming, which needs no further copying of
 * data. In a Staged entry, a non-empty Copy is a file the destructor must delete, and a non-empty
 * Old is where the installed file is parked. Commit is meant to follow only when all copies
 * succeeded, since it does not check them again.
 */
#include "update.h"

#include <lzexpand.h>

#include <cwchar>

#include "lzfile.h"

namespace {

// Works because wchar_t has 16 bits on Windows. The view borrows the string's storage, so a
// temporary may be passed only within the same full expression, as ExpandedName does.
std::u16string_view U16(const std::wstring& s) { return {reinterpret_cast<const char16_t*>(s.data()), s.size()}; }
std::wstring Wide(const std::u16string& s) { return {reinterpret_cast<const wchar_t*>(s.data()), s.size()}; }

// Owns one file handle, with INVALID_HANDLE_VALUE meaning none. Release gives the handle up
// without closing it, and Close goes through Release, so a second Close does nothing.
class THandle {
 public:
  explicit THandle(HANDLE h) : H(h) {}
  ~THandle() { Close(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool IsOK() const { return H != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return H; }
  HANDLE Release() { HANDLE h = H; H = INVALID_HANDLE_VALUE; return h; }
  void Close() { if (IsOK()) ::CloseHandle(Release()); }

 private:
  HANDLE H;
};

HANDLE OpenForReading(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A failed read counts as 0 bytes, and a short file passes on just the bytes it has. The file
// pointer goes back to the start because the same handle is later copied from its first byte.
lzfile::Header ReadHeader(HANDLE file) {
  uint8_t bytes[lzfile::kHeaderSize];
  DWORD got = 0;
  if (!::ReadFile(file, bytes, sizeof bytes, &got, nullptr)) got = 0;
  ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return lzfile::ReadHeader(bytes, got);
}

std::wstring ExpandedName(const std::wstring& path, const lzfile::Header& header) {
  return Wide(lzfile::ExpandedName(U16(NameOf(path)), header));
}

// The length the copy must reach: the header's for a compressed file, else the source's.
int64_t ExpectedLength(HANDLE source, const lzfile::Header& header) {
  if (header.Type == lzfile::Kind::Compressed) return header.Length;
  LARGE_INTEGER size{};
  // The -1 for an unknown size equals no successful copy's length, so such a copy ends as
  // LZERROR_READ.
  return ::GetFileSizeEx(source, &size) ? size.QuadPart : -1;
}

// Creates the folder level by level; errors are ignored, a folder that cannot be made
// shows up as a failed copy.
void CreateFolders(const std::wstring& folder) {
  for (size_t i = folder.find(L'\\', folder.size() > 2 && folder[1] == L':' ? 3 : 1); i != std::wstring::npos;
       i = folder.find(L'\\', i + 1))
    ::CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
}

// LZ functions take handles as int. Windows handles have 32 significant bits, so the cast loses
// nothing.
HFILE AsHFile(HANDLE h) { return HFILE(INT_PTR(h)); }

}  // namespace

std::wstring FolderOf(const std::wstring& path) {
  // A colon ends the folder too, so C:KD.EXE splits into C: and KD.EXE. Without any separator the
  // folder is empty and NameOf answers the whole path.
  size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring NameOf(const std::wstring& path) { return path.substr(FolderOf(path).size()); }

std::wstring WithBackslash(std::wstring directory) {
  if (directory.empty() || directory.back() != L'\\') directory += L'\\';
  return directory;
}

bool FileExists(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ExpandedNameOf(const std::wstring& path) {
  THandle file(OpenForReading(path));
  return file.IsOK() ? ExpandedName(path, ReadHeader(file.Get())) : std::wstring();
}

// Both folders must end in a backslash, because names are appended to them directly.
std::vector<std::wstring> ChooseFiles(const std::wstring& disketteFolder, const std::wstring& ownName,
                                      const std::wstring& installedFolder) {
  std::vector<std::wstring> chosen;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((disketteFolder + L"*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return chosen;
  constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    std::wstring name = found.cFileName;
    // In a do-while loop, continue jumps to the condition, so the search still moves on to the
    // next file.
    if ((found.dwFileAttributes & kSkipped) || name[0] == L'.') continue;
    if (::CompareStringOrdinal(name.c_str(), -1, ownName.c_str(), -1, TRUE) == CSTR_EQUAL) continue;
    std::wstring source = disketteFolder + name;
    std::wstring expanded = ExpandedNameOf(source);
    // The name comes from the file's own header, so it is checked to be a plain name before it is
    // joined to the installed folder.
    if (!lzfile::IsPlainFileName(U16(expanded)) || !FileExists(installedFolder + expanded)) continue;
    chosen.push_back(source);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return chosen;
}

VUpdateSet::VUpdateSet(std::wstring installedFolder) : Folder(WithBackslash(std::move(installedFolder))) {}

// An old file left under its temporary name is the only copy of an installed file that
// could not be put back, so it stays.
VUpdateSet::~VUpdateSet() {
  // Entries whose Copy was moved into place have it cleared and are passed over, so after a
  // successful Commit nothing is deleted here.
  for (const Staged& file : Files)
    if (!file.Copy.empty()) ::DeleteFileW(file.Copy.c_str());
}

// A new empty file beside the installed ones, made exclusively; empty when the folder
// refuses it (a path too long for Windows included).
std::wstring VUpdateSet::TemporaryName() const {
  // The counter is shared by all sets, and its low 16 bits give four hex digits: 0x1FFFF steps to
  // 0x20000 and yields ~upd0000.tmp. The loop can thus try each of the 65536 names once.
  static unsigned serial = ::GetTickCount();
  for (int tries = 0; tries < 0x10000; ++tries) {
    wchar_t name[16];
    std::swprintf(name, 16, L"~upd%04X.tmp", ++serial & 0xFFFF);
    std::wstring path = Folder + name;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return path;
    }
    // Only a taken name is worth another try; any other error would most likely meet the next name
    // too.
    if (::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return {};
}

int32_t VUpdateSet::CopyExpandedFile(std::wstring& path) {
  THandle source(OpenForReading(path));
  lzfile::Header header = source.IsOK() ? ReadHeader(source.Get()) : lzfile::Header();
  std::wstring name = ExpandedName(path, header);
  // On this return the path still names the source; on all later ones it names the target.
  if (!lzfile::IsPlainFileName(U16(name))) return -1;
  path = Folder + name;
  if (!source.IsOK()) return LZERROR_BADINHANDLE;
  int64_t expected = ExpectedLength(source.Get(), header);

  CreateFolders(Folder);
  Staged staged{path, TemporaryName(), {}};
  if (staged.Copy.empty()) return LZERROR_BADOUTHANDLE;
  // Recorded before the first byte is written, so that the destructor also removes a partial copy.
  // A failed copy therefore stays in the set, and the caller must drop the set instead of
  // committing it.
  Files.push_back(staged);
  THandle target(::CreateFileW(staged.Copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target.IsOK()) return LZERROR_BADOUTHANDLE;

  // LZInit answers the handle itself for a plain file; LZClose closes either kind.
  INT lz = ::LZInit(AsHFile(source.Get()));
  if (lz < 0) return lz;
  // From here LZClose closes the source; without the release THandle would close it a second time.
  // When LZInit fails, THandle still owns it.
  source.Release();
  LONG copied = ::LZCopy(lz, AsHFile(target.Get()));
  ::LZClose(lz);
  if (copied >= 0 && !::FlushFileBuffers(target.Get())) copied = LZERROR_WRITE;
  target.Close();
  if (copied < 0) return copied;
  return copied == expected ? copied : LZERROR_READ;
}

// Parks the installed file under a fresh temporary name, then moves the copy to the vacated one.
// The first move needs MOVEFILE_REPLACE_EXISTING because TemporaryName has already created an
// empty file there. If the second move fails, the parked file goes back at once; should that fail
// too, Old keeps its name.
bool VUpdateSet::ReplaceOne(Staged& file) {
  file.Old = TemporaryName();
  if (file.Old.empty()) return false;
  if (!::MoveFileExW(file.Target.c_str(), file.Old.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFileW(file.Old.c_str());
    file.Old.clear();
    return false;
  }
  if (!::MoveFileExW(file.Copy.c_str(), file.Target.c_str(), 0)) {
    if (::MoveFileExW(file.Old.c_str(), file.Target.c_str(), 0)) file.Old.clear();
    return false;
  }
  file.Copy.clear();
  return true;
}

// Undoes the first count entries, last one first. The new file already stands at the target, so
// the move must be allowed to overwrite it.
void VUpdateSet::PutBack(size_t count) {
  while (count-- > 0) {
    Staged& file = Files[count];
    if (::MoveFileExW(file.Old.c_str(), file.Target.c_str(), MOVEFILE_REPLACE_EXISTING)) file.Old.clear();
  }
}

bool VUpdateSet::Commit(std::wstring& failedPath) {
  for (size_t i = 0; i < Files.size(); ++i) {
    if (!ReplaceOne(Files[i])) {
      failedPath = Files[i].Target;
      // Entry i has been restored by ReplaceOne itself. With a refusal at i = 1, PutBack(1)
      // restores entry 0 alone.
      PutBack(i);
      return false;
    }
  }
  // The parked files are deleted only now, because until the last replacement succeeds they are
  // needed for putting back. An empty set also gets here and answers true with a count of 0.
  for (Staged& file : Files) {
    ::DeleteFileW(file.Old.c_str());
    file.Old.clear();
  }
  Replaced = Files.size();
  return true;
}
