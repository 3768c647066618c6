/*
 * Sorts a received envelope into a kind by searching its first file's upper-cased path for known
 * names, and weighs an envelope's size against a drive's free space.
 */
#include "envkind.h"

#include <cstring>

#include "a_file16.h"

namespace {

struct KindName {
  const char* name;
  int kind;
};
// In the order they are searched.
constexpr KindName kKindNames[] = {
    {"KD_SEND.TMP", kEnvDocument},   {"NEWSS.FRM", kEnvForm},
    {"RECEIPT.TMP", kEnvReceipt},    {"ARD10.TMP", kEnvServerMessage},
    {"CSC10.TMP", kEnvCommand},      {"KD2KD.TMP", kEnvClientItem},
};

}  // namespace

AString UpperPath(const char* path) {
  AString upper(path ? path : "");
  upper.Upper();
  return upper;
}

int ClassifyFirstFile(const char* path) {
  AString upper = UpperPath(path);
  // A name counts wherever it stands in the path, folders included, and the first hit in table
  // order wins.
  for (const KindName& k : kKindNames)
    if (std::strstr(upper.Val(), k.name)) return k.kind;
  return kEnvUnknown;
}

int ClassifyFiles(bool plainMail, const AVector& files) {
  if (plainMail || files.Count() == 0) return kEnvLetter;
  const auto* first = dynamic_cast<const AString*>(files[0]);
  // A first element that is no AString becomes an empty path, which ends as kEnvUnknown.
  return ClassifyFirstFile(first ? first->Val() : "");
}

bool HasRoomFor(uint32_t bytes, const char* folder) {
  uint64_t free = 0;
  if (!AFile16::DiskFreeBytes(folder, free)) return true;
  return bytes / 1024u <= free / 1024u;
}
