#include "vlink.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "a_str.h"
#include "dmboxes.h"
#include "plainname.h"
#include "platform.h"
#include "vglobal.h"

namespace {

// "Не могу найти файл: {b}", "Ошибка доступа!", "Не могу создать файл: {b}", "Ошибка
// создания!" in code page 1251.
const char kCannotFind[] = "\xCD\xE5 \xEC\xEE\xE3\xF3 \xED\xE0\xE9\xF2\xE8 \xF4\xE0\xE9\xEB: {b}";
const char kAccessCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xE4\xEE\xF1\xF2\xF3\xEF\xE0!";
const char kCannotCreate[] =
    "\xCD\xE5 \xEC\xEE\xE3\xF3 \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xF4\xE0\xE9\xEB: {b}";
const char kCreateCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xEE\xE7\xE4\xE0\xED\xE8\xFF!";

constexpr long kCopyBlock = 2048;
// uniN folders tried for one received name before giving up.
constexpr int kUniFolderLimit = 100000;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Up to and including the last separator (or the drive): the folder of a path.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return std::string();
}

std::string UniFolder(const std::string& folder, int n) {
  return folder + "uni" + std::to_string(n);
}

std::string Upper(const std::string& text) {
  AString folded(text.c_str());
  folded.Upper();
  return folded.Val();
}

// A path with "/" read as "\" and "." and ".." resolved: its root ("X:\", "X:", "\",
// "\\" or none) and its components. False when ".." would climb above the root.
struct NormalPath {
  std::string root;
  std::vector<std::string> parts;

  bool Read(const char* path) {
    std::string p(path ? path : "");
    for (char& c : p)
      if (c == '/') c = '\\';
    size_t at = 0;
    if (p.compare(0, 2, "\\\\") == 0) {
      root = "\\\\";
    } else if (!p.empty() && p[0] == '\\') {
      root = "\\";
    } else if (p.size() >= 2 && p[1] == ':') {
      root = p.substr(0, p.size() >= 3 && p[2] == '\\' ? 3 : 2);
    }
    at = root.size();
    while (at <= p.size()) {
      size_t end = p.find('\\', at);
      if (end == std::string::npos) end = p.size();
      const std::string part = p.substr(at, end - at);
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      at = end + 1;
    }
    return true;
  }

  // Whether this path begins with all of `folder`, letters compared as Windows does.
  bool Under(const NormalPath& folder) const {
    if (Upper(root) != Upper(folder.root) || parts.size() < folder.parts.size()) return false;
    for (size_t i = 0; i < folder.parts.size(); ++i)
      if (Upper(parts[i]) != Upper(folder.parts[i])) return false;
    return true;
  }
};

// "uni" and decimal digits, letters in any case.
bool IsUniFolder(const std::string& name) {
  if (name.size() < 4 || Upper(name.substr(0, 3)) != "UNI") return false;
  return name.find_first_not_of("0123456789", 3) == std::string::npos;
}

std::string LinkFolder() {
  VGlobal* settings = GETGLOBAL();
  if (!settings || settings->LinkPath.Len() == 0) return std::string();
  std::string folder = settings->LinkPath.Val();
  if (!IsSeparator(folder.back())) folder += '\\';
  return folder;
}

void Box(const char* text, const char* path, const char* caption) {
  std::string message(text);
  message += path;
  ShowMarkupBox(message.c_str(), caption, kBoxOk);
}

bool SameFile(const char* a, const char* b) {
  NormalPath x, y;
  return x.Read(a) && y.Read(b) && x.Under(y) && y.Under(x);
}

// Copies block by block; false at the first read that fails or write that falls short.
bool CopyBlocks(APlatform& platform, APlatform::FileHandle from, APlatform::FileHandle to) {
  char block[kCopyBlock];
  for (;;) {
    const long read = platform.FileRead(from, block, kCopyBlock);
    if (read < 0) return false;
    if (read == 0) return true;
    if (platform.FileWrite(to, block, read) != read) return false;
  }
}

// Tries one place for `name`: 1 when its file was created, 0 when the name is taken there,
// -1 when it cannot be had (too long, no folder, any other failure).
int TryLinkName(const std::string& folder, const std::string& name, int n, std::string& target) {
  APlatform& platform = APlatform::Current();
  target = (n < 0 ? folder : UniFolder(folder, n) + "\\") + name;
  if (target.size() >= kLinkPathSize) return -1;
  if (n >= 0 && !platform.FolderMake(UniFolder(folder, n).c_str())) return -1;
  const APlatform::FileHandle file = platform.FileOpen(target.c_str(), APlatform::kFileCreateNew);
  if (file != APlatform::kNoFile) {
    platform.FileClose(file);
    return 1;
  }
  // Another program took the name first: the next folder. Any other failure ends it.
  if (platform.FileExists(target.c_str())) return 0;
  if (n >= 0) platform.FolderRemove(UniFolder(folder, n).c_str());
  return -1;
}

// The uniN folder after the last one this run took for a name of a link folder, so that
// copies of one name do not try every folder before it again. Used only while the folder
// before it still holds that name.
std::map<std::string, int>& NextUni() {
  static std::map<std::string, int> next;
  return next;
}

// Takes a free name for `name` in the link folder or its uniN folders by creating the
// file exclusively; the empty text when none can be taken.
std::string TakeLinkName(const std::string& folder, const std::string& name) {
  APlatform& platform = APlatform::Current();
  platform.FolderMake(folder.c_str());  // a link folder removed by hand comes back
  const std::string key = Upper(folder + name);
  std::string target;
  int taken = TryLinkName(folder, name, -1, target);
  if (taken != 0) {
    NextUni().erase(key);
    return taken > 0 ? target : std::string();
  }
  int start = 0;
  const auto hint = NextUni().find(key);
  if (hint != NextUni().end() &&
      platform.FileExists((UniFolder(folder, hint->second - 1) + "\\" + name).c_str()))
    start = hint->second;
  for (int pass = 0; pass < 2; ++pass) {
    const int from = pass ? 0 : start, to = pass ? start : kUniFolderLimit;
    for (int n = from; n < to; ++n) {
      taken = TryLinkName(folder, name, n, target);
      if (taken < 0) return std::string();
      if (taken > 0) {
        NextUni()[key] = n + 1;
        return target;
      }
    }
  }
  return std::string();
}

// Where a path lies in the link folder: directly (uni empty) or in one of its uniN
// folders ("uni" in lower case, as they are made). False for any other path.
struct LinkPlace {
  std::string uni, name;
};

bool FindLinkPlace(const char* path, const std::string& folder, LinkPlace& place) {
  NormalPath file, link;
  if (!path || folder.empty() || !file.Read(path) || !link.Read(folder.c_str())) return false;
  if (link.parts.empty() || !file.Under(link)) return false;
  const size_t depth = file.parts.size() - link.parts.size();
  if (depth == 2 && IsUniFolder(file.parts[link.parts.size()]))
    place.uni = "uni" + file.parts[link.parts.size()].substr(3);
  else if (depth != 1)
    return false;
  place.name = file.parts.back();
  return true;
}

// Removes the uniN folder that held a copy once it holds nothing.
void RemoveEmptyUniFolder(const std::string& folder, const LinkPlace& place) {
  if (!place.uni.empty()) APlatform::Current().FolderRemove((folder + place.uni).c_str());
}

}  // namespace

extern "C" int ISRESOURCE(const char* path) {
  if (!path) return 1;
  return std::strpbrk(path, ":\\/") ? 0 : 1;
}

extern "C" void CREATEUNIQUEFILE(char* path) {
  if (!path) return;
  const std::string given(path);
  const std::string folder = FolderOf(given);
  const std::string name = given.substr(folder.size());
  APlatform& platform = APlatform::Current();
  std::string candidate = given;
  for (int n = 0; platform.FileExists(candidate.c_str()); ++n) {
    candidate = UniFolder(folder, n) + "\\" + name;
    if (candidate.size() >= kLinkPathSize) return;
    platform.FolderMake(UniFolder(folder, n).c_str());
  }
  std::memcpy(path, candidate.c_str(), candidate.size() + 1);
}

extern "C" int VCOPYFILE(const char* to, const char* from) {
  if (!to || !from) return 0;
  APlatform& platform = APlatform::Current();
  const APlatform::FileHandle source = platform.FileOpen(from, APlatform::kFileReadOnly);
  if (source == APlatform::kNoFile) {
    Box(kCannotFind, from, kAccessCaption);
    return 0;
  }
  // Creating the target would empty the source itself.
  if (SameFile(to, from)) {
    platform.FileClose(source);
    return 1;
  }
  const APlatform::FileHandle target = platform.FileOpen(to, APlatform::kFileCreate);
  if (target == APlatform::kNoFile) {
    platform.FileClose(source);
    Box(kCannotCreate, to, kCreateCaption);
    return 0;
  }
  bool whole = CopyBlocks(platform, source, target);
  platform.FileClose(source);
  whole = platform.FileClose(target) && whole;
  if (!whole) platform.FileDelete(to);
  return whole ? 1 : 0;
}

extern "C" int RECEIVELINK(char* out, const char* file) {
  if (out) out[0] = 0;
  if (!out || !file) return 0;
  const std::string given(file);
  const size_t slash = given.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
  const std::string folder = LinkFolder();
  if (folder.empty() || !arc::PlainName(name)) return 0;
  const std::string target = TakeLinkName(folder, name);
  if (target.empty()) return 0;
  if (!VCOPYFILE(target.c_str(), file)) {
    APlatform::Current().FileDelete(target.c_str());
    LinkPlace place;
    if (FindLinkPlace(target.c_str(), folder, place)) RemoveEmptyUniFolder(folder, place);
    return 0;
  }
  std::memcpy(out, target.c_str(), target.size() + 1);
  return 1;
}

extern "C" void REMOVELINK(const char* path) {
  const std::string folder = LinkFolder();
  LinkPlace place;
  if (!FindLinkPlace(path, folder, place) || !arc::PlainName(place.name)) return;
  // Deleted under the link folder's own spelling: the letters of the path may differ.
  const std::string target = folder + (place.uni.empty() ? "" : place.uni + "\\") + place.name;
  if (APlatform::Current().FileDelete(target.c_str())) RemoveEmptyUniFolder(folder, place);
}

int PathDepthIn(const char* path, const char* folder) {
  NormalPath file, dir;
  if (!path || !folder || !*folder || !file.Read(path) || !dir.Read(folder) || !file.Under(dir)) return 0;
  return int(file.parts.size() - dir.parts.size());
}

int IsLinkFolderFile(const char* path) {
  LinkPlace place;
  return FindLinkPlace(path, LinkFolder(), place) && arc::PlainName(place.name) ? 1 : 0;
}
