// The platform side of the vocabulary: Win32 in the Windows build, POSIX natively.
#include "bas_system.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "textbound.h"

#if defined(_WIN32)
#include <windows.h>
#include <io.h>
#include <mmsystem.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "owlwindow.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// Opens, creates and truncates files, starts programs and reaches sound, device and message-box
// services, with one set of bodies for Windows and one for POSIX chosen at compile time. On
// Windows, script texts go through Wide before each system call and answers come back through
// Narrow; the POSIX bodies pass the bytes on unchanged. No state is kept here between calls, and
// failures come back as a null, false or a code.
extern char** environ;
#endif

namespace bas::sys {

#if defined(_WIN32)

namespace {
std::wstring Wide(const std::string& text) {
  // Copying unit by unit into a wstring works because wchar_t holds one UTF-16 unit on Windows.
  std::u16string u = cp::Utf16From1251(text);
  return std::wstring(u.begin(), u.end());
}
std::string Narrow(const std::wstring& text) {
  return cp::Cp1251FromUtf16(std::u16string(text.begin(), text.end()));
}
}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::wstring wmode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(Wide(path).c_str(), wmode.c_str());
}

bool CreateExclusive(const std::string& path) {
  // CREATE_NEW makes the existence test and the creation one step, so two callers cannot both
  // succeed with the same name.
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool TruncateFile(std::FILE* file) {
  // Buffered writes must reach the file before the cut, or a later flush could write them behind
  // the new end. The cut falls at the current position: at 10 in a 25-byte file, 10 bytes remain.
  std::fflush(file);
  long long at = _ftelli64(file);
  return at >= 0 && _chsize_s(_fileno(file), at) == 0;
}

std::string TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  std::string folder = n ? Narrow(std::wstring(buffer, n)) : std::string(".\\");
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

int Exec(const std::string& commandLine) {
  // The program itself, never a command interpreter: CreateProcess parses the line
  // into the program's path and its arguments.
  std::wstring line = Wide(commandLine);
  // CreateProcessW may write into its command line, so it gets a private, zero-terminated copy.
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                      &info)) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 2 : error == ERROR_PATH_NOT_FOUND ? 3 : 11;
  }
  // Closing these handles does not stop the new program; it only gives up our references to it.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 33;
}

int Mci(const std::string& command, std::string& answer) {
  wchar_t buffer[256] = {0};
  MCIERROR error = mciSendStringW(Wide(command).c_str(), buffer, 255, nullptr);
  answer = Narrow(buffer);
  return static_cast<int>(error);
}

int Sound(const std::string& file) {
  // SND_ASYNC returns while the sound still plays, and SND_NODEFAULT keeps silence when the file
  // is not found.
  return PlaySoundW(Wide(file).c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT) ? 1 : 0;
}

void Beep(int kind) { MessageBeep(static_cast<UINT>(kind)); }

int PlainMessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned style) {
  HWND window = owner ? owner->GetHandle() : nullptr;
  return MessageBoxW(window, Wide(text).c_str(), Wide(caption).c_str(), style | (window ? 0 : MB_TASKMODAL));
}

#else

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool CreateExclusive(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool TruncateFile(std::FILE* file) {
  std::fflush(file);
  off_t at = ftello(file);
  return at >= 0 && ftruncate(fileno(file), at) == 0;
}

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so folder.back() below always has a character to read.
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

int Exec(const std::string& commandLine) {
  // Split at blanks (double quotes group), then spawn the program directly.
  std::vector<std::string> words;
  std::string word;
  // any records that a word has begun, even an empty one: a "" "b c" gives three words, the second
  // empty, while a run of blanks adds none.
  bool quoted = false, any = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word.push_back(c);
      any = true;
    }
  }
  if (any) words.push_back(word);
  if (words.empty()) return 2;
  std::vector<char*> argv;
  // argv points into the strings of words, so words must stay unchanged until the spawn returns.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 2;
  return 33;
}

int Mci(const std::string&, std::string&) { return -1; }
int Sound(const std::string&) { return -1; }
void Beep(int) {}
int PlainMessageBox(TWindow*, const std::string&, const std::string&, unsigned) { return -1; }

#endif

}  // namespace bas::sys
