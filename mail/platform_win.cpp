// The platform of the Windows build: run-time files with DOS sharing modes, Win32
// directory search and profiles through the wide calls, the library's dialogs.
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "q7platform.h"
#include "packrun.h"
#include "q7window.h"
#include "wintext.h"

namespace q7 {
namespace {

// DOS sharing modes as Win32 share flags. Delete sharing is never granted, so a
// held file can be neither deleted nor renamed by anyone else.
DWORD ShareFlags(int share) {
  // A Win32 flag names what others may still do, the reverse of what a DOS mode denies: denying
  // writes leaves FILE_SHARE_READ, and denying both leaves 0.
  switch (share) {
    case kShareDenyRW: return 0;
    case kShareDenyWR: return FILE_SHARE_READ;
    case kShareDenyRD: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

// Puts Win32 codes into the errno terms that callers get from Open. Sharing and lock conflicts
// become EACCES, as in the POSIX build, and a code not listed becomes EIO.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return EIO;
  }
}

// The handle still belongs to the stream and must not be closed on its own.
HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// Needs no table of open files as the POSIX build does: the system itself enforces the sharing
// modes, between processes too.
class WindowsPlatform : public Platform {
 public:
  std::FILE* Open(const std::string& path, const char* mode, int share, int* error) override {
    std::wstring name = win::FileName(path);
    std::wstring wideMode = win::Wide(mode);
    // Cleared so that a failure reports the code of this open and not one left by an earlier call.
    errno = 0;
    std::FILE* file;
    if (share == kSharePlain) {
      file = _wfopen(name.c_str(), wideMode.c_str());
    } else {
      // Compatibility mode belongs to DOS; Win32 shares such a file with everyone.
      int shflag = share == kShareCompat ? _SH_DENYNO : share;
      // The remaining modes are passed on as they are, so their values must equal the run-time
      // library's _SH_ constants.
      file = _wfsopen(name.c_str(), wideMode.c_str(), shflag);
    }
    *error = file ? 0 : errno;
    return file;
  }

  void Close(std::FILE* file) override { std::fclose(file); }

  bool Remove(const std::string& path) override {
    return DeleteFileW(win::FileName(path).c_str()) != FALSE;
  }

  // An existing target file is replaced. Without the flag that allows copying, a file cannot be
  // moved to another volume.
  bool Rename(const std::string& from, const std::string& to) override {
    return MoveFileExW(win::FileName(from).c_str(), win::FileName(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != FALSE;
  }

  bool MakeDirectory(const std::string& path) override {
    return CreateDirectoryW(win::FileName(path).c_str(), nullptr) != FALSE;
  }

  // The system does the matching, and only the last part of the path may hold wildcards. No match
  // and a missing directory both give an empty list.
  std::vector<FoundFile> Find(const std::string& pattern) override {
    std::vector<FoundFile> found;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(win::FileName(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
      std::wstring_view name(data.cFileName);
      // In this loop continue goes on to FindNextFileW in the condition, so skipping an entry
      // still advances the search.
      if (name == L"." || name == L"..") continue;
      FoundFile file;
      file.name = win::Narrow(name);
      file.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // The size comes in two 32-bit halves; the high one is widened before the shift. High 1 and
      // low 0 give 4294967296 bytes.
      file.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      found.push_back(file);
    } while (FindNextFileW(search, &data));
    // A search handle is released by FindClose, not by CloseHandle.
    FindClose(search);
    return found;
  }

  bool DriveMissing(const std::string& root) override {
    // A path without a drive letter, such as a share or a relative one, is judged by the root of
    // the current directory.
    if (root.size() < 2 || root[1] != ':') return GetDriveTypeW(nullptr) == DRIVE_NO_ROOT_DIR;
    // GetDriveTypeW wants the root with its backslash: "C:\MAIL" is tested as "C:\".
    std::string drive = root.substr(0, 2) + "\\";
    return GetDriveTypeW(win::FileName(drive).c_str()) == DRIVE_NO_ROOT_DIR;
  }

  // Tests whether the directory can be entered and returns its drive number, 0 for A up to 25 for
  // Z, or -1. "c:\mail" gives 2. The working directory is process-wide, so it is put back at once.
  int EnterDirectory(const std::string& path) override {
    if (path.size() < 2 || path[1] != ':') return -1;
    char letter = path[0];
    int drive = letter >= 'a' && letter <= 'z' ? letter - 'a' : letter - 'A';
    // Refuses a first character that is not a Latin letter: "1:" gives '1' - 'A', which is -16.
    if (drive < 0 || drive > 25) return -1;
    wchar_t previous[MAX_PATH];
    if (!GetCurrentDirectoryW(MAX_PATH, previous)) return -1;
    bool entered = SetCurrentDirectoryW(win::FileName(path).c_str()) != FALSE;
    SetCurrentDirectoryW(previous);
    return entered ? drive : -1;
  }

  std::string CurrentDrive() override {
    wchar_t current[MAX_PATH];
    DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    // On a network share the path starts with two backslashes and has no drive, so the result is
    // empty.
    if (length < 2 || current[1] != L':') return std::string();
    return win::Narrow(std::wstring_view(current, 2));
  }

  uint32_t Seconds() override { return static_cast<uint32_t>(std::time(nullptr)); }
  void Pause() override { Sleep(20); }
  void Wait(unsigned milliseconds) override { Sleep(milliseconds); }

  std::FILE* CreateNew(const std::string& path, int share, int* error) override {
    // CREATE_NEW tests for the file and creates it in one step, so of two callers only one can
    // succeed. The other gets EEXIST, which the code below keeps apart from other failures.
    HANDLE handle = CreateFileW(win::FileName(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                ShareFlags(share), nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      *error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? EEXIST : ErrnoOf(code);
      return nullptr;
    }
    // Ownership moves from the handle to the descriptor and then to the stream. Each failure
    // therefore closes only the outermost owner, and _close takes the handle with it.
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
      CloseHandle(handle);
      *error = EMFILE;
      return nullptr;
    }
    std::FILE* file = _wfdopen(descriptor, L"w+b");
    if (!file) {
      _close(descriptor);
      *error = EMFILE;
    }
    return file;
  }

  // Removes an empty directory only.
  bool RemoveFolder(const std::string& path) override {
    return RemoveDirectoryW(win::FileName(path).c_str()) != FALSE;
  }

  uint64_t FreeSpace(const std::string& directory) override {
    std::wstring name = win::FileName(directory);
    if (!name.empty() && name.back() != L'\\') name += L'\\';  // a share's root needs it
    ULARGE_INTEGER available;
    // Gives the space open to the current user, which a quota can make smaller than the free space
    // of the disk. A failed query reads as unlimited.
    if (!GetDiskFreeSpaceExW(name.c_str(), &available, nullptr, nullptr)) return UINT64_MAX;
    return available.QuadPart;
  }

  uint16_t RunPacker(const std::string& commandLine) override {
    // The leading :: names the global function; without it the name would mean this member.
    return ::RunPacker(0, commandLine.c_str());
  }
  uint16_t RunUnpacker(const std::string& commandLine) override {
    return ::RunUnpacker(0, commandLine.c_str());
  }

  std::tm LocalTime() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::tm local{};
    // A tm counts years from 1900 and months from 0, so the year 2000 becomes 100 and month 3
    // becomes 2. Both structures count weekdays from Sunday as 0.
    local.tm_year = now.wYear - 1900;
    local.tm_mon = now.wMonth - 1;
    local.tm_mday = now.wDay;
    local.tm_hour = now.wHour;
    local.tm_min = now.wMinute;
    local.tm_sec = now.wSecond;
    local.tm_wday = now.wDayOfWeek;
    // The day of the year and the daylight-saving flag are not filled in and stay 0.
    return local;
  }

  std::string ProfileString(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& fallback) override {
    // Room for 1023 characters and the terminator; a longer value is cut.
    wchar_t value[1024];
    GetPrivateProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(),
                             win::Wide(fallback).c_str(), value, 1024,
                             win::FileName(file).c_str());
    return win::Narrow(value);
  }

  bool WriteProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& value) override {
    return WritePrivateProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(),
                                      win::Wide(value).c_str(),
                                      win::FileName(file).c_str()) != FALSE;
  }

  int ShowBox(const MessageBoxRequest& request) override { return RunMessageBox(request); }

  std::string LoadText(unsigned id) override { return win::LoadText(LibraryModule(), id); }

  bool DebugPresent() override { return DebugList() != nullptr; }

  void DebugAdd(const std::string& line) override {
    HWND list = DebugList();
    if (!list) return;
    std::wstring text = win::Wide(line);
    // SendMessageW returns only after the list has handled the string, so the local text lives
    // long enough.
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Selecting the last line scrolls it into view: with 5 lines the index is 4. A count of 0 or
    // an error selects nothing.
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (count > 0) SendMessageW(list, LB_SETCURSEL, count - 1, 0);
  }

  // Opens through CreateFileW rather than the run-time library in order to ask for DELETE access,
  // without which RemoveHeld could not mark the file for deletion. Modes starting with "r" or "w"
  // are taken; others, such as "a", give EINVAL.
  std::FILE* OpenHeld(const std::string& path, const char* mode, int share,
                      int* error) override {
    bool update = std::strchr(mode, '+') != nullptr;
    int flags = std::strchr(mode, 'b') ? _O_BINARY : _O_TEXT;
    DWORD access = DELETE, disposition;
    if (mode[0] == 'r') {
      // "r+b" asks for reading, writing and deleting, needs an existing file and gives the
      // descriptor _O_RDWR with _O_BINARY.
      access |= GENERIC_READ | (update ? GENERIC_WRITE : 0);
      disposition = OPEN_EXISTING;
      flags |= update ? _O_RDWR : _O_RDONLY;
    } else if (mode[0] == 'w') {
      access |= GENERIC_WRITE | (update ? GENERIC_READ : 0);
      // Creates the file or empties an existing one, as the "w" modes of fopen do.
      disposition = CREATE_ALWAYS;
      flags |= update ? _O_RDWR : _O_WRONLY;
    } else {
      *error = EINVAL;
      return nullptr;
    }
    HANDLE handle = CreateFileW(win::FileName(path).c_str(), access, ShareFlags(share), nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      *error = ErrnoOf(GetLastError());
      return nullptr;
    }
    // From here the descriptor owns the handle, and after _wfdopen the stream owns both, so a
    // single fclose releases everything.
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (descriptor < 0) {
      CloseHandle(handle);
      *error = EMFILE;
      return nullptr;
    }
    std::FILE* file = _wfdopen(descriptor, win::Wide(mode).c_str());
    if (!file) {
      _close(descriptor);
      *error = EMFILE;
      return nullptr;
    }
    *error = 0;
    return file;
  }

  // Deletes the file through its own open handle, so nobody can get at it between a close and a
  // delete. The stream is closed whatever the result and must not be used afterwards.
  bool RemoveHeld(std::FILE* file) override {
    std::fflush(file);
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    // This only marks the file; the system removes it once its last handle is closed, here by the
    // fclose below. The handle must come from OpenHeld to have the access for it.
    bool removed = SetFileInformationByHandle(HandleOf(file), FileDispositionInfo, &disposition,
                                              sizeof disposition) != FALSE;
    std::fclose(file);
    return removed;
  }

  bool Truncate(std::FILE* file, int64_t size) override {
    // Buffered data must be written before the handle is moved behind the stream's back; otherwise
    // it could land at the wrong place or lengthen the file again.
    if (std::fflush(file) != 0) return false;
    LARGE_INTEGER at;
    at.QuadPart = size;
    HANDLE handle = HandleOf(file);
    // SetEndOfFile cuts at the handle's current position, so the position has to be set first.
    bool cut = SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    // Brings the stream back into step with the handle that was moved beneath it.
    std::fseek(file, 0, SEEK_END);
    return cut;
  }

  std::string WinIniString(const std::string& section, const std::string& key,
                           const std::string& fallback) override {
    // The same limit as in ProfileString: 1023 characters are kept.
    wchar_t value[1024];
    ::GetProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(),
                      win::Wide(fallback).c_str(), value, 1024);
    return win::Narrow(value);
  }

  bool WriteWinIniString(const std::string& section, const std::string& key,
                         const std::string& value) override {
    return ::WriteProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(),
                               win::Wide(value).c_str()) != FALSE;
  }

  intptr_t SendToWindow(void* window, unsigned message, uintptr_t wParam,
                        intptr_t lParam) override {
    HWND target = static_cast<HWND>(window);
    // A window that is null or already destroyed gives 0 instead of a message.
    if (!target || !IsWindow(target)) return 0;
    return SendMessageW(target, message, wParam, lParam);
  }

  // Looks for an open top-level window of the class; a class that is registered but has no such
  // window counts as absent.
  bool WindowClassExists(const std::string& className) override {
    return FindWindowW(win::Wide(className).c_str(), nullptr) != nullptr;
  }

  void WaitCursor(bool on) override {
    // Has room for one cursor, so calls must come in pairs: a second on before the off would store
    // the wait cursor as the one to restore.
    static HCURSOR previous = nullptr;
    if (on)
      previous = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    else
      SetCursor(previous);
  }

  void OpenDebugList(void* parent, const std::string& settingsFile) override {
    OpenDebugWindow(static_cast<HWND>(parent), settingsFile.c_str());
  }

  // The check mark in the debug window's menu is the setting itself and is read anew at each call.
  // Without the window or its menu logging is off.
  bool DebugLogging() override {
    HWND window = DebugWindow();
    HMENU menu = window ? GetMenu(window) : nullptr;
    return menu && (GetMenuState(menu, kCmdLog, MF_BYCOMMAND) & MF_CHECKED);
  }
};

}  // namespace

Platform& DefaultPlatform() {
  // Built at the first call and kept until the process ends.
  static WindowsPlatform platform;
  return platform;
}

// Finds the module that contains this very function. A plain GetModuleHandle(nullptr) would give
// the program that loaded the library, and the dialogs and texts would be looked for in the wrong
// resources.
HINSTANCE LibraryModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&LibraryModule), &module);
  return module;
}

}  // namespace q7
