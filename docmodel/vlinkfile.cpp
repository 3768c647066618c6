/*
 * Keeps the path of a linked file as a form field: stores and reads its record, exchanges it with
 * scripts and derives label, extension and full path from it. Path is the single piece of data
 * behind these methods. LinkLabel cuts off the folder, and LinkExtension and IsValid build on it,
 * so points in folder names do not count.
 */
#include "vlinkfile.h"

#include <cctype>
#include <cstring>

#include "a_file16.h"
#include "dmscript.h"
#include "dmstream.h"
#include "vglobal.h"
#include "vlink.h"

// The other constructors delegate to the default one, so an object is counted once and the
// destructor takes it off again.
int32_t VLinkedFileInfo::Instances = 0;

namespace {

bool SameWord(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // Both words must end together: "val" against "value" stops at the end of the first and differs.
  return *a == *b;
}

void CopyCut(char* out, unsigned size, const AString& text) {
  if (!out || size == 0) return;
  // One place is kept for the terminator: with size 5, "C:\a.doc" becomes "C:\a".
  const unsigned n = text.Len() < size - 1 ? text.Len() : size - 1;
  std::memcpy(out, text.Val(), n);
  out[n] = 0;
}

}  // namespace

std::string LinkLabel(const char* path) {
  const std::string p(path ? path : "");
  const size_t cut = p.find_last_of("\\/:");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

std::string LinkExtension(const char* path) {
  const std::string name = LinkLabel(path);
  const size_t point = name.rfind('.');
  // The last point decides: "a.tar.gz" gives ".gz", and a name that starts with its only point is
  // returned whole.
  return point == std::string::npos ? std::string() : name.substr(point);
}

std::string LinkFullPath(const char* path) {
  std::string full;
  VGlobal* settings = GETGLOBAL();
  // The picture folder's text is put in front as it stands, with no separator added.
  if (path && *path && ISRESOURCE(path) && settings) full = settings->PicturePath.Val();
  return full + (path ? path : "");
}

VLinkedFileInfo::VLinkedFileInfo() {
  classId = kIdLinkedFileInfo;
  Attr.Style = kLinkedFileStyle;
  Kind = kElemLink;
  Frame.Style = kFrameRect;
  ++Instances;
}

VLinkedFileInfo::VLinkedFileInfo(VPoint a, VPoint b) : VLinkedFileInfo() {
  Attr.X = a.x;
  Attr.Y = a.y;
  Attr.W = b.x - a.x;
  Attr.H = b.y - a.y;
}

// Only the path is taken over; position, size and the rest come from the default constructor.
VLinkedFileInfo::VLinkedFileInfo(VLinkedFileInfo& other) : VLinkedFileInfo() { Path = other.Path; }

VLinkedFileInfo::~VLinkedFileInfo() { --Instances; }

void VLinkedFileInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  Path.Pack(pack);
}

void VLinkedFileInfo::UnPack(APack* pack) {
  VDocElemInfo::UnPack(pack);
  // The qualified call asks for the record's state; plain IsValid() here would ask whether the
  // path names a file to send.
  if (!AObject::IsValid()) return;
  AString path;
  const bool ok = dm::ReadString(pack, path);
  // Path is replaced only after a complete read, so a damaged record leaves the earlier text.
  if (ok) Path = path;
  SetValid(ok);
}

void VLinkedFileInfo::SetupInfo() { VDocElemInfo::SetupInfo(); }

void VLinkedFileInfo::SetValue(void*) {}
void VLinkedFileInfo::GetValue(void*) {}

void VLinkedFileInfo::SetVRTType(VRTType& value) {
  // The type is tested first, so GetString is reached only for a string value.
  if (!value.IsString() || !AFile16::FileExists(value.GetString())) return;
  // The next send mails the file out: a script without the file grant names only
  // copies that already lie in the link folder.
  if (IsScriptRunning() && !(GetRunningScriptGrants() & kGrantFiles) &&
      !IsLinkFolderFile(value.GetString()))
    return;
  Path = value.GetString();
}

void VLinkedFileInfo::GetVRTType(VRTType& out) { out.SetString(Path.Val()); }

int VLinkedFileInfo::SetVRTProp(const char* name, VRTType& value) {
  // Common properties win: a name the base class accepts does not reach the "value" test.
  if (VDocElemInfo::SetVRTProp(name, value)) return 1;
  if (!SameWord(name, "value")) return 0;
  SetVRTType(value);
  // Returns 1 because the name was recognised, even when SetVRTType refused the path.
  return 1;
}

int VLinkedFileInfo::GetVRTProp(const char* name, VRTType& out) {
  if (VDocElemInfo::GetVRTProp(name, out)) return 1;
  if (!SameWord(name, "value")) return 0;
  GetVRTType(out);
  return 1;
}

void VLinkedFileInfo::GetStringValue(char* out, unsigned size) { CopyCut(out, size, Path); }

int VLinkedFileInfo::SearchString(const char* text, int exact) {
  if (!text) return 0;
  if (exact) return Path.Contains(text);
  // Copies are capitalised so that the stored path keeps its letter case.
  AString path(Path), part(text);
  path.Upper();
  part.Upper();
  return path.Contains(part);
}

void VLinkedFileInfo::GetContentsAsString(char* out, unsigned size) { CopyCut(out, size, Path); }

void VLinkedFileInfo::AddStyleBits(uint32_t& style) { style |= kLinkedFileStyle; }

int VLinkedFileInfo::IsValid() {
  if (Path.Len() == 0) return 0;
  const std::string name = LinkLabel(Path.Val());
  // Masks are no files to send: "*.doc" fails here, "report.*" on the extension below.
  if (!name.empty() && name[0] == '*') return 0;
  return LinkExtension(Path.Val()) == ".*" ? 0 : 1;
}
