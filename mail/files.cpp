/*
 * Builds and splits paths, tests and makes directories, measures and copies files, finds unused
 * names and opens shared files with repeated tries. Searching, opening and removing go through the
 * platform object from Sys(), and the failures of a copy's opens are shown in a message box.
 * UniqueName keeps a counter for the whole process: the first search sets it from the files
 * present, and it then only grows until ResetUniqueNameCounter clears it.
 */
#include "q7files.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "q7debug.h"
#include "q7msgbox.h"
#include "q7platform.h"
#include "q7text.h"

namespace q7 {

// Adds a backslash only when the directory does not end in a separator. An empty directory gets
// one too, so "a.txt" becomes "\a.txt".
std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  path += name;
  return path;
}

std::string MailFilePath(std::string_view directory, std::string_view digits) {
  std::string path(directory);
  path += "\\MAILFIL\\m";
  path += digits;
  path += ".fil";
  return path;
}

namespace {

// A colon also ends the directory part, so the name in "C:a.txt" starts at 2.
size_t BaseStart(std::string_view path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string FileNameOf(std::string_view path, bool withExtension) {
  std::string_view base = path.substr(BaseStart(path));
  if (withExtension) return std::string(base);
  // Only the last dot counts: "a.tar.gz" without its extension is "a.tar".
  size_t dot = base.rfind('.');
  return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

std::string ExtensionOf(std::string_view path) {
  std::string_view base = path.substr(BaseStart(path));
  size_t dot = base.rfind('.');
  // A single space stands for no extension, also when the name ends in a dot; callers compare with
  // " ", not with an empty string.
  if (dot == std::string_view::npos || dot + 1 == base.size()) return " ";
  return std::string(base.substr(dot + 1));
}

// Gives 0 for A up to 25 for Z in either case, and -1 for other characters.
int DriveNumber(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  // A drive root (C:\ or C:) is asked of the drive; any other path is searched.
  bool root = (path.size() == 1 && (path[0] == '\\' || path[0] == '/')) ||
              (path.size() <= 3 && path.size() >= 2 && path[1] == ':' &&
               (path.size() == 2 || path[2] == '\\' || path[2] == '/'));
  if (root) return !Sys().DriveMissing(path);
  // Trailing separators are taken off so that the search names the directory itself.
  std::string search = path;
  while (search.size() > 3 && (search.back() == '\\' || search.back() == '/')) search.pop_back();
  for (const FoundFile& found : Sys().Find(search))
    if (found.directory) return true;
  return false;
}

// Makes each missing level from the top down: for "C:\a\b" the levels are "C:\a" and then
// "C:\a\b". Each level overwrites the result, so the deepest one decides and a failure higher up
// does not end the walk.
int MakeDirectoryTree(const std::string& path) {
  if (path.empty()) return -1;
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') start = 2;
  while (start < path.size() && (path[start] == '\\' || path[start] == '/')) ++start;
  int result = -1;
  for (size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    // Doubled or trailing separators add no level of their own.
    if (i == 0 || path[i - 1] == '\\' || path[i - 1] == '/') continue;
    std::string level = path.substr(0, i);
    if (DirectoryExists(level))
      result = 0;
    else
      result = Sys().MakeDirectory(level) ? 0 : -1;
  }
  return result;
}

// Takes the size from the directory search and opens the file only when the search finds nothing.
// Returns -1 when the size cannot be learned, so 0 means an empty file.
int64_t FileSize(const std::string& path) {
  std::vector<FoundFile> found = Sys().Find(path);
  if (!found.empty()) return found.front().size;
  int error = 0;
  std::FILE* file = Sys().Open(path, "rb", kSharePlain, &error);
  if (!file) return -1;
  int64_t size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  Sys().Close(file);
  return size;
}

int CanEnterDirectory(const std::string& path) { return Sys().EnterDirectory(path); }

namespace {

bool counterStarted = false;
uint64_t counter = 0;

}  // namespace

void ResetUniqueNameCounter() {
  counterStarted = false;
  counter = 0;
}

// Fills the first run of '?' in the pattern with a number until no such file is found. The file is
// not created, so the name is not reserved. On failure a buffer that was given holds an empty
// string.
bool UniqueName(const std::string& directory, const std::string& pattern, char* buffer,
                size_t size) {
  if (buffer && size > 0) buffer[0] = '\0';
  if (!buffer || size == 0) return false;
  if (!DirectoryExists(directory)) return false;
  std::string dir = directory;
  if (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();

  size_t runStart = pattern.find('?');
  size_t runLength = 0;
  if (runStart != std::string::npos)
    while (runStart + runLength < pattern.size() && pattern[runStart + runLength] == '?')
      ++runLength;

  if (!counterStarted) {
    counterStarted = true;
    uint64_t highest = 0;
    bool any = false;
    if (runLength > 0) {
      for (const FoundFile& found : Sys().Find(dir + "\\" + pattern)) {
        if (found.name.size() < runStart + runLength) continue;
        uint64_t value = 0;
        bool digits = true;
        for (size_t i = 0; i < runLength; ++i) {
          char c = found.name[runStart + i];
          // Names with anything but digits in the run do not affect the start value.
          if (c < '0' || c > '9') { digits = false; break; }
          value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!digits) continue;
        if (!any || value > highest) highest = value;
        any = true;
      }
    }
    counter = any ? highest + 1 : 0;
  }

  // One byte is kept for the terminating null: a buffer of 64 allows at most 63 characters.
  size_t limit = size - 1 < kUniqueNameMax ? size - 1 : kUniqueNameMax;
  // A run of n digits has 10^n names; past them every further name repeats.
  for (uint64_t tries = 0; tries < 1000000; ++tries) {
    std::string filled = pattern;
    uint64_t value = counter++;
    // Digits are filled in from the right and higher ones fall away, so 1005 in a run of three
    // gives "005".
    for (size_t i = runLength; i > 0; --i) {
      filled[runStart + i - 1] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    std::string name = dir + "\\" + filled;
    if (name.size() > limit) return false;
    if (Sys().Find(name).empty()) {
      int error = 0;
      // A file the search did not report may still open, and then the name counts as taken.
      std::FILE* probe = Sys().Open(name, "rb", kSharePlain, &error);
      if (probe) {
        Sys().Close(probe);
        continue;
      }
      std::memcpy(buffer, name.c_str(), name.size() + 1);
      return true;
    }
    // Without a '?' the next try would build the same name again.
    if (runLength == 0) return false;
  }
  return false;
}

namespace {

void CopyFailed(const char* captionFunction, const std::string& text) {
  std::string caption = "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xF4\xF3\xED\xEA\xF6\xE8\xE8 CopyFile( ";
  caption += captionFunction;
  caption += " ...)";
  LibraryMessage(kBoxIconExclamation, caption, From866(std::string_view(text)));
}

}  // namespace

// Returns 1 on success, -1 or -2 when the source or the destination does not open, -3 on a read
// error and -4 on a write error. Callers must compare with 1, as the failures are not zero.
int CopyFile(const std::string& destination, const std::string& source) {
  int error = 0;
  // Writers are shut out so that the source cannot change halfway through the copy.
  std::FILE* in = Sys().Open(source, "rb", kShareDenyWR, &error);
  char text[kBoxTextSize];
  if (!in) {
    if (error == EACCES) {
      // The text is composed in 866 with the name, then shown in 1251.
      std::string format = To866(
          "\xD4\xE0\xE9\xEB %s,\n\xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED "
          "\xE4\xF0\xF3\xE3\xEE\xE9 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xEE\xE9.");
      std::snprintf(text, sizeof text, format.c_str(), source.c_str());
    } else
      std::snprintf(text, sizeof text, "\"%s\"\nerror %i", source.c_str(), error);
    CopyFailed("SrcFile", text);
    return -1;
  }
  std::FILE* out = Sys().Open(destination, "wb", kSharePlain, &error);
  if (!out) {
    Sys().Close(in);
    std::snprintf(text, sizeof text, "\"%s\"\nerror %i", destination.c_str(), error);
    CopyFailed("DestFile", text);
    return -2;
  }
  // The block below is the only buffer: each block is one read and one write.
  std::setvbuf(in, nullptr, _IONBF, 0);
  std::setvbuf(out, nullptr, _IONBF, 0);
  std::vector<char> block(kCopyBlock);
  int result = 1;
  for (;;) {
    size_t got = std::fread(block.data(), 1, block.size(), in);
    // A short read means either an error or the end of the file, and only ferror tells them apart.
    if (got < block.size() && std::ferror(in)) { result = -3; break; }
    if (got == 0) break;
    if (std::fwrite(block.data(), 1, got, out) != got) { result = -4; break; }
    if (got < block.size()) break;
  }
  // Flushed before closing, because the result of Close is not looked at and a late write error
  // would go unnoticed.
  if (result == 1 && std::fflush(out) != 0) result = -4;
  Sys().Close(in);
  Sys().Close(out);
  // Removed only after both files are closed, so a broken copy is not left behind. The old content
  // of the destination is gone by then.
  if (result != 1) Sys().Remove(destination);
  return result;
}

std::FILE* OpenShared(const std::string& path, const char* mode, int share) {
  Platform& sys = Sys();
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    // Read before the open, so a try that itself runs into the next second is followed by no
    // further wait.
    uint32_t started = sys.Seconds();
    int error = 0;
    std::FILE* file = sys.Open(path, mode, share, &error);
    LANOPENERROR(path.c_str(), mode, static_cast<int16_t>(share), static_cast<uint16_t>(attempt),
                 file ? kOpenSucceeded : static_cast<uint16_t>(error));
    if (file) return file;
    // Waiting does not help when the file is missing, and after the last try it would serve
    // nothing.
    if (error == ENOENT || attempt == kOpenAttempts) break;
    while (sys.Seconds() == started) sys.Pause();
  }
  return nullptr;
}

}  // namespace q7
