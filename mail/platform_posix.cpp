// The platform of the native build: POSIX files with the DOS sharing modes kept
// among this process's own opens, INI files read and written here, no windows.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>

#include "q7platform.h"
#include "q7strings.h"
#include "q7text.h"
#include "textbound.h"

namespace q7 {
namespace {

// Turns a 1251 path with backslashes into a UTF-8 one with slashes. Replacing after the conversion
// is sound because every byte of a multibyte UTF-8 character is 0x80 or higher and so cannot equal
// a backslash.
std::string NativePath(const std::string& path) {
  std::string native = cp::Utf8From1251(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

// Matches the whole name without regard to case, byte by byte in 1251, where one byte is one
// character. For "*.BOX" and "ivan.box" the star tries "ivan.box", "van.box" and so on until
// ".box" fits the rest of the pattern.
bool DosMatch(const char* pattern, const char* name) {
  for (; *pattern; ++pattern) {
    if (*pattern == '*') {
      // The star also tries the empty rest at the terminator, so "A*" matches "A". Once that fails
      // too, no longer star can help.
      for (const char* rest = name;; ++rest) {
        if (DosMatch(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    // Pattern is left but the name has run out; a question mark needs a character as well.
    if (!*name) return false;
    if (*pattern != '?' && Fold1251(static_cast<unsigned char>(*pattern)) !=
                               Fold1251(static_cast<unsigned char>(*name)))
      return false;
    ++name;
  }
  return *name == '\0';
}

// One open stream. Device and inode identify the file, so two spellings of a path or two links to
// it still meet the same sharing rules.
struct OpenEntry {
  std::FILE* file;
  dev_t device;
  ino_t inode;
  bool read, write;
  int share;
};

// Tells whether a sharing mode forbids the given access. Modes not listed forbid nothing.
bool Denies(int share, bool read, bool write) {
  switch (share) {
    case kShareDenyRW: return read || write;
    case kShareDenyWR: return write;
    case kShareDenyRD: return read;
    default: return false;
  }
}

class NativePlatform : public Platform {
 public:
  std::FILE* Open(const std::string& path, const char* mode, int share, int* error) override {
    std::string native = NativePath(path);
    // "rb" only reads, "wb" only writes, and a plus sign gives both, so "r+b" is tested against
    // read and write denials alike.
    bool read = std::strchr(mode, 'r') || std::strchr(mode, '+');
    bool write = std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+');
    struct stat before {};
    // The test has to come before fopen, because a "w" mode would already have emptied a file that
    // someone else holds. A file that cannot be found here has no identity to compare, so the
    // search is skipped.
    if (stat(native.c_str(), &before) == 0) {
      for (const OpenEntry& open : opens_) {
        if (open.device != before.st_dev || open.inode != before.st_ino) continue;
        // Both directions count: what the earlier opener denies against the new access, and what
        // the new opener denies against the access already given. A file open for reading with
        // kShareDenyWR refuses "r+b" but admits "rb" with the same mode.
        if (Denies(open.share, read, write) || Denies(share, open.read, open.write)) {
          *error = EACCES;
          return nullptr;
        }
      }
    }
    std::FILE* file = std::fopen(native.c_str(), mode);
    if (!file) {
      *error = errno;
      return nullptr;
    }
    // The identity is taken from the open stream, since the file may have been created only by
    // this fopen.
    struct stat after {};
    fstat(fileno(file), &after);
    opens_.push_back({file, after.st_dev, after.st_ino, read, write, share});
    *error = 0;
    return file;
  }

  // The entries go first, while the pointer still stands for this stream; after fclose the same
  // address may be given to another one.
  void Close(std::FILE* file) override {
    opens_.remove_if([file](const OpenEntry& open) { return open.file == file; });
    held_.remove_if([file](const auto& held) { return held.first == file; });
    std::fclose(file);
  }

  bool Remove(const std::string& path) override { return unlink(NativePath(path).c_str()) == 0; }

  // An existing target file is replaced, as in the Windows build.
  bool Rename(const std::string& from, const std::string& to) override {
    return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
  }

  // False also when the directory is already there. The process's umask narrows the 0777.
  bool MakeDirectory(const std::string& path) override {
    return mkdir(NativePath(path).c_str(), 0777) == 0;
  }

  // Wildcards work in the last part of the path only: "in\*.BOX" scans "in" with the mask "*.BOX".
  // The names found carry no directory, and a missing directory gives an empty list.
  std::vector<FoundFile> Find(const std::string& pattern) override {
    std::vector<FoundFile> found;
    size_t slash = pattern.find_last_of("\\/");
    // A slash at position 0 is the root itself; cutting before it would leave an empty directory
    // name.
    std::string directory(slash == std::string::npos ? std::string_view(".")
                          : slash == 0 ? std::string_view("/")
                                       : std::string_view(pattern).substr(0, slash));
    std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::string nativeDirectory = NativePath(directory);
    // A plain name that exists as given needs no scan of its folder.
    if (mask.find_first_of("*?") == std::string::npos && !mask.empty()) {
      struct stat info {};
      if (stat(NativePath(pattern).c_str(), &info) == 0) {
        found.push_back({mask, S_ISDIR(info.st_mode), static_cast<int64_t>(info.st_size)});
        return found;
      }
    }
    // A plain name that stat did not find also comes here, so IVAN.BOX can still be found as
    // ivan.box on a case-sensitive disk.
    DIR* dir = opendir(nativeDirectory.c_str());
    if (!dir) return found;
    while (dirent* entry = readdir(dir)) {
      std::string name = cp::Cp1251FromUtf8(entry->d_name);
      if (name == "." || name == ".." || !DosMatch(mask.c_str(), name.c_str())) continue;
      struct stat info {};
      // Uses the name as the directory gave it, not the 1251 form, which need not convert back to
      // the same bytes. An entry that has vanished since is left out.
      if (stat((nativeDirectory + "/" + entry->d_name).c_str(), &info) != 0) continue;
      found.push_back({name, S_ISDIR(info.st_mode), static_cast<int64_t>(info.st_size)});
    }
    closedir(dir);
    return found;
  }

  bool DriveMissing(const std::string& root) override {
    return access(NativePath(root).c_str(), F_OK) != 0;
  }

  // Tests whether the directory can be entered and goes straight back, since the working directory
  // belongs to the whole process. Success is 0, where the Windows build returns a drive number;
  // failure is -1.
  int EnterDirectory(const std::string& path) override {
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) return -1;
    if (chdir(NativePath(path).c_str()) != 0) return -1;
    if (chdir(previous) != 0) return -1;
    return 0;
  }

  std::string CurrentDrive() override { return std::string(); }

  uint32_t Seconds() override { return static_cast<uint32_t>(std::time(nullptr)); }

  void Pause() override {
    timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }

  void Wait(unsigned milliseconds) override {
    // The nanosecond part must stay below one second: 1500 ms become 1 second and 500000000 ns.
    timespec pause{static_cast<time_t>(milliseconds / 1000),
                   static_cast<long>(milliseconds % 1000) * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }

  // Runs through Open, so the new file is entered in opens_ as well. An existing file gives
  // EEXIST, or EACCES if another open of this process conflicts with it.
  std::FILE* CreateNew(const std::string& path, int share, int* error) override {
    return Open(path, "w+bx", share, error);  // "x": O_EXCL
  }

  // Removes an empty directory only.
  bool RemoveFolder(const std::string& path) override {
    return rmdir(NativePath(path).c_str()) == 0;
  }

  uint64_t FreeSpace(const std::string& directory) override {
    struct statvfs disk;
    if (statvfs(NativePath(directory).c_str(), &disk) != 0) return UINT64_MAX;
    // Blocks open to ordinary users times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  }

  std::tm LocalTime() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  }

  // Returns the first matching key of the section, with names compared without regard to case. The
  // fallback serves for a missing file, section or key; a key with nothing after the equals sign
  // gives an empty string.
  std::string ProfileString(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& fallback) override {
    std::vector<std::string> lines = ReadLines(file);
    bool inSection = false;
    for (const std::string& line : lines) {
      std::string text = Trim(line);
      if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        // For "[Mail]" the bracket is at 5, so 4 characters are taken. A header without a closing
        // bracket opens no section but still ends the current one.
        inSection = close != std::string::npos &&
                    CompareNoCase1251(text.substr(1, close - 1).c_str(), section.c_str()) == 0;
        continue;
      }
      if (!inSection) continue;
      // The first equals sign divides the line, so the value may contain more of them: "a=b=c"
      // gives "b=c".
      size_t equals = text.find('=');
      if (equals == std::string::npos) continue;
      if (CompareNoCase1251(Trim(text.substr(0, equals)).c_str(), key.c_str()) == 0)
        return Trim(text.substr(equals + 1));
    }
    return fallback;
  }

  // Changes or adds one key and writes the whole file again, keeping the other lines and their
  // order. A missing file reads as no lines and is created.
  bool WriteProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& value) override {
    std::vector<std::string> lines = ReadLines(file);
    int sectionAt = -1, insertAt = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string text = Trim(lines[i]);
      if (!text.empty() && text.front() == '[') {
        // The next header ends the wanted section, so the key is not in it and has to be inserted.
        if (sectionAt >= 0) break;
        size_t close = text.find(']');
        if (close != std::string::npos &&
            CompareNoCase1251(text.substr(1, close - 1).c_str(), section.c_str()) == 0) {
          sectionAt = static_cast<int>(i);
          insertAt = static_cast<int>(i) + 1;
        }
        continue;
      }
      if (sectionAt < 0) continue;
      // Moves the insertion point past each line that is not blank. With "[Mail]", "a=1", a blank
      // line and "[Net]" it ends at 2, so the new key follows "a=1" and the blank line still
      // separates the sections.
      if (!text.empty()) insertAt = static_cast<int>(i) + 1;
      size_t equals = text.find('=');
      if (equals != std::string::npos &&
          CompareNoCase1251(Trim(text.substr(0, equals)).c_str(), key.c_str()) == 0) {
        // The line takes the caller's spelling of the key and loses any spaces around the equals
        // sign.
        lines[i] = key + "=" + value;
        return WriteLines(file, lines);
      }
    }
    if (sectionAt < 0) {
      lines.push_back("[" + section + "]");
      lines.push_back(key + "=" + value);
    } else {
      lines.insert(lines.begin() + insertAt, key + "=" + value);
    }
    return WriteLines(file, lines);
  }

  int ShowBox(const MessageBoxRequest& request) override {
    // No windows here: the box is left alone and gives its timeout result.
    std::fprintf(stderr, "Q7ML: %s: %s\n", cp::Utf8From1251(request.caption).c_str(),
                 cp::Utf8From1251(request.text).c_str());
    return request.timeoutResult;
  }

  std::string LoadText(unsigned id) override { return BuiltInText(id); }

  // Remembers the path next to the stream, because POSIX removes a file by its name and RemoveHeld
  // is given only the stream.
  std::FILE* OpenHeld(const std::string& path, const char* mode, int share,
                      int* error) override {
    std::FILE* file = Open(path, mode, share, error);
    if (file) held_.push_back({file, path});
    return file;
  }

  // Unlinks the file while it is still open, which POSIX allows, and then closes it. The stream is
  // closed whatever the result, so the caller must not use or close it again.
  bool RemoveHeld(std::FILE* file) override {
    std::string path;
    for (auto it = held_.begin(); it != held_.end(); ++it)
      if (it->first == file) {
        path = it->second;
        held_.erase(it);
        break;
      }
    // A stream that did not come from OpenHeld has no path here: nothing is removed and the result
    // is false.
    bool removed = !path.empty() && unlink(NativePath(path).c_str()) == 0;
    Close(file);
    return removed;
  }

  bool Truncate(std::FILE* file, int64_t size) override {
    // Buffered data has to reach the file first; written after the cut, it could make the file
    // longer again.
    if (std::fflush(file) != 0) return false;
    bool cut = ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
    // ftruncate leaves the position where it was, possibly beyond the new end.
    std::fseek(file, 0, SEEK_END);
    return cut;
  }

  // WIN.INI of this build is a file of the working directory.
  std::string WinIniString(const std::string& section, const std::string& key,
                           const std::string& fallback) override {
    return ProfileString("win.ini", section, key, fallback);
  }

  bool WriteWinIniString(const std::string& section, const std::string& key,
                         const std::string& value) override {
    return WriteProfileString("win.ini", section, key, value);
  }

  // With no windows, a message sent to one gives 0 and the debug list counts as absent.
  intptr_t SendToWindow(void*, unsigned, uintptr_t, intptr_t) override { return 0; }
  bool WindowClassExists(const std::string&) override { return false; }
  void WaitCursor(bool) override {}
  void OpenDebugList(void*, const std::string&) override {}

  bool DebugPresent() override { return false; }
  void DebugAdd(const std::string&) override {}
  bool DebugLogging() override { return false; }

 private:
  static std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
  }

  // Accepts lines ending in CR LF or in LF alone and returns them without either. A file that
  // cannot be opened gives no lines.
  std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(NativePath(file), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // Replaces the whole content and ends every line with CR LF, whatever ending it was read with.
  bool WriteLines(const std::string& file, const std::vector<std::string>& lines) {
    std::ofstream out(NativePath(file), std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    return static_cast<bool>(out);
  }

  // Holds an entry from Open until Close. A stream closed by plain fclose would leave its entry
  // behind and go on denying access to the file.
  std::list<OpenEntry> opens_;
  // Streams from OpenHeld with the path as given; each also has an entry in opens_.
  std::list<std::pair<std::FILE*, std::string>> held_;
};

}  // namespace

Platform& DefaultPlatform() {
  // Built at the first call, so it is ready even for code that runs during static initialisation.
  static NativePlatform platform;
  return platform;
}

}  // namespace q7
