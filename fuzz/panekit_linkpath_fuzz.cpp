// Stored path texts through the linked-file field's classification and containment, and
// bytes through its code-page conversion and back. No path that resolves outside the link
// and pictures folders may come out as inside them; the conversion keeps every byte that
// is not a basic Cyrillic letter and maps each letter as the string conversion does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform.h"
#include "vlinkconvert.h"
#include "vlinkpath.h"

namespace {

constexpr char kLink[] = "C:\\KD\\LINK";
constexpr char kPictures[] = "C:\\KD\\PICT\\";

// A second reading of containment: "C:\" then components below `folder`, after "/" is
// read as "\" and "." and ".." resolved, Latin letters compared in upper case.
bool ResolvesInto(const std::string& path, const std::vector<std::string>& folder) {
  std::string p = path;
  for (char& c : p) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (p.compare(0, 3, "C:\\") != 0) return false;
  std::vector<std::string> parts;
  size_t at = 3;
  while (at <= p.size()) {
    size_t end = p.find('\\', at);
    if (end == std::string::npos) end = p.size();
    std::string part = p.substr(at, end - at);
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  if (parts.size() <= folder.size()) return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (parts[i] != folder[i]) return false;
  return true;
}

void CheckPath(const std::string& path) {
  VLinkPlace place = LocateLinkPath(path, kLink, kPictures);
  if (place == VLinkPlace::kLinkFolder && !ResolvesInto(path, {"KD", "LINK"})) std::abort();
  if (place == VLinkPlace::kPictures && !ResolvesInto(LinkFullPath(path, kPictures), {"KD", "PICT"})) std::abort();
  if (ScriptMayLink(path, kLink) && LinkNamesFile(ClassifyLinkPath(path)) && !ResolvesInto(path, {"KD", "LINK"}))
    std::abort();
  std::string stored = LinkStoredPath(path, kPictures);
  if (stored != path && (ClassifyLinkPath(stored) != VLinkForm::kBareName ||
                         !ResolvesInto(LinkFullPath(stored, kPictures), {"KD", "PICT"})))
    std::abort();
  VLinkName split = SplitLinkName(path);
  if (split.name.size() + split.ext.size() > path.size()) std::abort();
  (void)LinkMayCreateNew(path);
  (void)NewLinkFilePath(kLink, path, split.ext);
}

unsigned char Dos(unsigned char c) { return c >= 0xC0 && c <= 0xEF ? c - 0x40 : c >= 0xF0 ? c - 0x10 : c; }
unsigned char Win(unsigned char c) { return c >= 0x80 && c <= 0xAF ? c + 0x40 : c >= 0xE0 && c <= 0xEF ? c + 0x10 : c; }

std::string ReadBack(const char* name) {
  APlatform& platform = APlatform::Current();
  APlatform::FileHandle file = platform.FileOpen(name, APlatform::kFileReadOnly);
  if (file == APlatform::kNoFile) std::abort();
  std::string all;
  char piece[4096];
  for (long n; (n = platform.FileRead(file, piece, sizeof piece)) > 0;) all.append(piece, size_t(n));
  platform.FileClose(file);
  return all;
}

void CheckConversion(const std::string& bytes) {
  const char* name = "linkpath_fuzz.tmp";
  APlatform& platform = APlatform::Current();
  APlatform::FileHandle file = platform.FileOpen(name, APlatform::kFileCreate);
  if (file == APlatform::kNoFile) return;
  platform.FileWrite(file, bytes.data(), long(bytes.size()));
  platform.FileClose(file);
  if (ConvertLinkedFile(name, VLinkCodePage::kToDos) != kLinkConverted) std::abort();
  std::string dos = ReadBack(name);
  if (dos.size() != bytes.size()) std::abort();
  for (size_t i = 0; i < bytes.size(); ++i)
    if ((unsigned char)dos[i] != Dos((unsigned char)bytes[i])) std::abort();
  if (ConvertLinkedFile(name, VLinkCodePage::kToWin) != kLinkConverted) std::abort();
  std::string back = ReadBack(name);
  for (size_t i = 0; i < bytes.size(); ++i)
    if ((unsigned char)back[i] != Win(Dos((unsigned char)bytes[i]))) std::abort();
  platform.FileDelete(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1)
    CheckConversion(rest);
  else
    CheckPath(rest);
  return 0;
}
