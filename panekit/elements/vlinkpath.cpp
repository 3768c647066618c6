/*
 * Decides what the text stored in a linked-file field means and turns chosen, dropped or new file
 * names into such texts. SplitLinkName and ClassifyLinkPath are the base: the other rules first
 * ask which form a path has, then where it lies through PathDepthIn and whether its last part is a
 * plain name. The functions keep no state, and failure is an empty string or false. Only
 * TakeNewLinkFile touches the disk; its path is meant to be built first, as NewLinkFilePath does.
 */
#include "vlinkpath.h"

#include <cstring>
#include <vector>

#include "a_str.h"
#include "packrun.h"
#include "plainname.h"
#include "platform.h"
#include "textbound.h"
#include "vlink.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\PICS" and "A.DOC" give "C:\PICS\A.DOC". After a separator or a drive colon no backslash is
// added, and an empty folder leaves the name alone.
std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !IsSeparator(path.back()) && path.back() != ':') path += '\\';
  return path.append(name);
}

// Only A to Z change, so Cyrillic bytes and the locale play no part.
std::string LowerLatin(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

// Strictly less, to leave room for the closing zero in a buffer of kLinkPathSize.
bool FitsPath(const std::string& path) { return !path.empty() && path.size() < kLinkPathSize; }

// Lies in the folder (at any depth) and ends in a plain file name. A zero byte, which no
// stored text holds, would cut the path short: such a text lies nowhere.
bool PlainFileIn(const std::string& path, std::string_view folder) {
  if (folder.empty() || path.find('\0') != std::string::npos) return false;
  VLinkName split = SplitLinkName(path);
  return PathDepthIn(path.c_str(), std::string(folder).c_str()) >= 1 && arc::PlainName(split.name + split.ext);
}

}  // namespace

// The last dot counts: "C:\A\B.TAR.GZ" gives "B.TAR" and ".GZ", and ".TXT" gives an empty name.
// Name and extension joined are always the last component again, which callers rely on.
VLinkName SplitLinkName(std::string_view path) {
  size_t start = path.find_last_of("\\/:");
  std::string_view last = start == std::string_view::npos ? path : path.substr(start + 1);
  size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return {std::string(last), std::string()};
  return {std::string(last.substr(0, dot)), std::string(last.substr(dot))};
}

VLinkForm ClassifyLinkPath(std::string_view path) {
  if (path.empty()) return VLinkForm::kEmpty;
  VLinkName split = SplitLinkName(path);
  // Only the last component is tested, so "C:\X\*.DOC" is a pattern too, and so is a lone "*".
  // "*.*" falls through to kAnyType.
  if (split.name == "*" && split.ext != ".*") return VLinkForm::kPattern;
  if (split.ext == ".*") return VLinkForm::kAnyType;
  return path.find_first_of(":\\/") == std::string_view::npos ? VLinkForm::kBareName : VLinkForm::kPath;
}

bool LinkNamesFile(VLinkForm form) { return form == VLinkForm::kBareName || form == VLinkForm::kPath; }

bool LinkMayCreateNew(std::string_view path) {
  VLinkForm form = ClassifyLinkPath(path);
  return form == VLinkForm::kEmpty || form == VLinkForm::kPattern;
}

std::string LinkFullPath(std::string_view path, std::string_view picturesFolder) {
  if (ClassifyLinkPath(path) != VLinkForm::kBareName) return std::string(path);
  return InFolder(picturesFolder, path);
}

std::string LinkStoredPath(std::string_view chosen, std::string_view picturesFolder) {
  std::string path(chosen);
  // The zero test comes before c_str(), which would cut the text there. Only depth 1 is shortened:
  // "C:\PICS\SUB\A.DOC" keeps its full path, since the bare name would point to another file.
  if (picturesFolder.empty() || path.find('\0') != std::string::npos ||
      PathDepthIn(path.c_str(), std::string(picturesFolder).c_str()) != 1) return path;
  VLinkName split = SplitLinkName(path);
  std::string bare = split.name + split.ext;
  return arc::PlainName(bare) ? bare : path;
}

VLinkPlace LocateLinkPath(std::string_view path, std::string_view linkFolder, std::string_view picturesFolder) {
  std::string text(path);
  switch (ClassifyLinkPath(path)) {
    case VLinkForm::kBareName:
      return !picturesFolder.empty() && arc::PlainName(text) ? VLinkPlace::kPictures : VLinkPlace::kOutside;
    case VLinkForm::kPath:
      // The link folder is tried first, so a file inside both folders counts as kLinkFolder. An
      // empty folder text matches nothing.
      if (PlainFileIn(text, linkFolder)) return VLinkPlace::kLinkFolder;
      return PlainFileIn(text, picturesFolder) ? VLinkPlace::kPictures : VLinkPlace::kOutside;
    default:
      return VLinkPlace::kOutside;
  }
}

bool ScriptMayLink(std::string_view path, std::string_view linkFolder) {
  if (!LinkNamesFile(ClassifyLinkPath(path))) return true;  // names no file: nothing is reached
  // The empty pictures folder makes every bare name kOutside, so a script cannot reach that folder
  // by name alone.
  return LocateLinkPath(path, linkFolder, std::string_view()) == VLinkPlace::kLinkFolder;
}

bool DroppedLinkPath(std::u16string_view dropped, std::string& path) {
  std::string text = cp::Cp1251FromUtf16(dropped);
  // A character that code page 1251 lacks does not survive the way there and back, so the
  // comparison refuses the name. `path` is written only on success.
  if (cp::Utf16From1251(text) != dropped || !FitsPath(text) || text.find('\0') != std::string::npos) return false;
  AString upper(text.c_str());
  upper.Upper();
  path = upper.Val();
  return true;
}

// The folder of the chosen name is dropped: "C:\X\REPORT.TXT" with ".DOC" becomes REPORT.DOC in
// the link folder.
std::string NewLinkFilePath(std::string_view linkFolder, std::string_view chosen, std::string_view patternExt) {
  VLinkName split = SplitLinkName(chosen);
  std::string file = split.name + (patternExt.empty() ? split.ext : std::string(patternExt));
  if (linkFolder.empty() || !arc::PlainName(file)) return std::string();
  std::string path = InFolder(linkFolder, file);
  return FitsPath(path) ? path : std::string();
}

std::string LinkTemplateName(std::string_view ext) {
  std::string lower = LowerLatin(ext);
  if (lower == ".doc") return "winword.doc";
  if (lower == ".xls") return "excel.xls";
  if (lower == ".txt") return "text.txt";
  return std::string();
}

std::string TakeNewLinkFile(const std::string& path) {
  if (!FitsPath(path)) return std::string();
  APlatform& platform = APlatform::Current();
  auto take = [&](const char* name) {
    APlatform::FileHandle file = platform.FileOpen(name, APlatform::kFileCreateNew);
    if (file == APlatform::kNoFile) return false;
    platform.FileClose(file);
    return true;
  };
  if (take(path.c_str())) return path;
  // The create failed although the name is free, so the cause is something else and another name
  // is not tried.
  if (!platform.FileExists(path.c_str())) return std::string();
  std::vector<char> unique(kLinkPathSize);
  std::memcpy(unique.data(), path.c_str(), path.size() + 1);
  CREATEUNIQUEFILE(unique.data());
  // An unchanged name means no free one was found. The new name is also taken by exclusive create,
  // so a file that appeared meanwhile is not overwritten.
  return path != unique.data() && take(unique.data()) ? std::string(unique.data()) : std::string();
}

std::string NotepadCommandLine(std::string_view fullPath) {
  return packrun::JoinCommandLine({"notepad", std::string(fullPath)});
}
