/*
 * Keeps a mail address book in memory and in its files. Four lists hold the records by kind, and a
 * tree under root refers to them, with a node for a group or gateway and its members beneath. Read
 * fills the lists from the main file and one file per gateway, then builds the tree from pairs of
 * group and member ids. Changes set modified; Save, which the destructor also calls, writes a
 * pending file and swaps it in for the old one. A deletion asks first, then clears the record out
 * of the tree and last out of its list.
 */
#include "q7adrdict.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "q7config.h"
#include "q7debug.h"
#include "q7dicformat.h"
#include "q7files.h"
#include "q7msgbox.h"
#include "q7platform.h"
#include "q7stream.h"
#include "q7strings.h"
#include "q7text.h"

using namespace q7;

TDeleteConfirm::~TDeleteConfirm() = default;

namespace q7 {

// The name becomes part of a file path, so it may hold 1 to 8 Latin letters, digits or the marks
// listed; dots, blanks, colons and slashes are refused, which keeps the path inside the directory.
bool PlainFileNamePart(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 std::strchr("_-$#&!%@^~", c) != nullptr;
    // strchr also finds the terminating zero of its string, so a zero byte in the name counts as
    // plain above and needs its own test.
    if (!plain || c == '\0') return false;
  }
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  std::string upper = UpperLatin(name);
  for (const char* device : kDevices)
    if (upper == device) return false;
  // Refuses COM0 to COM9 and LPT0 to LPT9 in either case: "com1" is refused, "COM10" and "COMA"
  // pass.
  if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
      upper[3] >= '0' && upper[3] <= '9')
    return false;
  return true;
}

}  // namespace q7

namespace {

// The three numbers must keep this order, since the readers pick the last two by offset, at
// kMembershipsAt and kRecordsAt.
void WriteHeader(TFOstream& out, uint32_t highest, uint32_t memberships, uint32_t records) {
  char signature[dic::kSignatureSize];
  std::memset(signature, ' ', sizeof signature);
  std::memcpy(signature, dic::kSignature, std::strlen(dic::kSignature));
  out.WriteBytes(signature, sizeof signature);
  out.WriteBytes(dic::kFixedBlock, dic::kFixedSize);
  out << highest << memberships << records;
  // What remains of the header after the records number, which takes four bytes from kRecordsAt.
  char zeros[dic::kHeaderSize - dic::kRecordsAt - 4] = {};
  out.WriteBytes(zeros, sizeof zeros);
}

void WriteFixed(TFOstream& out, const char* text, uint8_t chars) {
  // Length byte, then the text zero-padded to its field.
  char field[64] = {};
  // Longer text is cut to the field. The field's width must not exceed this buffer.
  std::memcpy(field, text, strnlen(text, chars));
  // This is the width of the field, not the length of the text; a shorter text ends at its zero
  // padding.
  out << chars;
  out.WriteBytes(field, chars);
}

// Read takes the fields from fixed places in the record: type at byte 50, id at 51, flag at 55,
// date at 56, mail name at 63 and node at 71. A change of order or width here has to be made there
// too.
void WriteRecord(TFOstream& out, const TAddresse* record) {
  WriteFixed(out, record->description, dic::kDescriptionChars);
  out << record->type << record->id << record->flag;
  out.WriteBytes(&record->date, sizeof record->date);
  WriteFixed(out, record->mailName, dic::kMailNameChars);
  WriteFixed(out, record->node, dic::kNodeChars);
}

// Replaces base.dic by the pending file once it was written whole; base.bak keeps
// the version before.
bool Commit(const std::string& base, bool written, const std::string& extension = dic::kExtension) {
  std::string pending = base + dic::kPendingExtension;
  if (!written) {
    // The file in use has not been touched at this point, so a failed write costs only the pending
    // file.
    Sys().Remove(pending);
    return false;
  }
  std::string file = base + extension, backup = base + dic::kBackupExtension;
  // The old backup has to go first to free its name. The results of these two steps are not looked
  // at, because on the first save there is neither a backup nor a file.
  Sys().Remove(backup);
  Sys().Rename(file, backup);
  return Sys().Rename(pending, file);
}

// The stored text must fill its whole width with blanks, as Read leaves it; a zero in it would not
// match the padding. With a width of 6, "BOB   " equals "bob" but not "bobby".
bool SameName(const char* stored, const char* given, size_t chars) {
  // Over the field's width, given text padded with blanks; Latin letters folded.
  size_t givenLength = strnlen(given, chars);
  for (size_t i = 0; i < chars; ++i) {
    char a = stored[i], b = i < givenLength ? given[i] : ' ';
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

TAdrDictionary::TAdrDictionary() : TElement(kElementDictionary) {
  directory_ = Settings().localMailDir;
  Init();
  Read(nullptr);
}

TAdrDictionary::TAdrDictionary(const std::string& directory)
    : TElement(kElementDictionary), directory_(directory) {
  Init();
  Read(nullptr);
}

TAdrDictionary::TAdrDictionary(const std::string& directory, const std::string& mainFile)
    : TElement(kElementDictionary), directory_(directory) {
  // Splits at the last dot, so "book.old.dic" gives "book.old" and ".dic"; a name without a dot
  // gets an empty extension. Save puts the two together again and so writes back to the file that
  // was read.
  size_t dot = mainFile.find_last_of('.');
  mainBase_ = dot == std::string::npos ? mainFile : mainFile.substr(0, dot);
  mainExtension_ = dot == std::string::npos ? std::string() : mainFile.substr(dot);
  Init();
  Read(nullptr);
}

// Has to run before Read, which inserts into these lists and gives root its record.
void TAdrDictionary::Init() {
  individuals = new TAdrList(true, nullptr, nullptr);
  externals = new TAdrList(true, nullptr, nullptr);
  groups = new TAdrList(true, nullptr, nullptr);
  gateways = new TAdrList(true, nullptr, nullptr);
  root = new TKnot(true, nullptr, nullptr);
}

TAdrDictionary::~TAdrDictionary() {
  // Writes only if something changed, and has to come while the lists and the tree still exist.
  Save();
  // The root's record is in none of the lists, so it is deleted by itself. The tree goes before
  // the lists because its elements point to their records.
  TElement* rootRecord = root->reference;
  delete root;
  delete rootRecord;
  delete individuals;
  delete externals;
  delete groups;
  delete gateways;
}

// These are copies, not live values: Read, Add and WriteAs bring them up to date.
void TAdrDictionary::UpdateCounts() {
  individualCount = static_cast<uint32_t>(individuals->count);
  externalCount = static_cast<uint32_t>(externals->count);
  groupCount = static_cast<uint32_t>(groups->count);
  gatewayCount = static_cast<uint32_t>(gateways->count);
}

// Works in passes, as each needs the one before: address records, gateway files, memberships, then
// tree places for what the memberships did not place. A null path means the main file.
void TAdrDictionary::Read(const char* path) {
  if (!root->reference) {
    auto* top = new TBaseAdr(kElementRoot, kAdrGroup, 0);
    top->SetDescription("*");
    root->reference = top;
  }
  std::string file = path ? std::string(path) : JoinPath(directory_, mainBase_ + mainExtension_);
  TFIstream in(file, dic::kBufferSize, kSharePlain);
  // Zeroed, so a missing or empty file gives no records and no memberships, which leaves an empty
  // address book.
  uint8_t header[dic::kHeaderSize] = {};
  in.ReadBytes(header, sizeof header);
  // Numbers are stored with the lowest byte first: 05 01 00 00 is 261.
  auto le32 = [](const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  };
  uint32_t memberships = le32(header + dic::kMembershipsAt);
  uint32_t records = le32(header + dic::kRecordsAt);

  // Ids as they are first met; later duplicates are not found, as in a search.
  std::unordered_map<uint32_t, TBaseAdr*> individualIds, groupIds, gatewayIds, externalIds;
  for (uint32_t i = 0; i < records && in.Status() == kStreamGood; ++i) {
    uint8_t raw[dic::kAddressRecordSize];
    in.ReadBytes(raw, sizeof raw);
    if (in.Status() != kStreamGood) break;  // a record cut short by the file's end
    uint8_t type = raw[50];
    auto* record = new TAddresse(kElementRecord, type, le32(raw + 51));
    // The length byte comes from the file, so it is held to the field's width before the copy.
    uint8_t length = raw[0] < dic::kDescriptionChars ? raw[0] : dic::kDescriptionChars;
    std::memcpy(record->description, raw + 1, length);
    record->flag = raw[55];
    std::memcpy(&record->date, raw + 56, sizeof record->date);
    // Brings a name into the form SameName compares: capitals, with blanks from the first zero
    // byte to the field's end. "ab" in a field of 4 becomes "AB  ".
    auto padded = [](char* field, const uint8_t* bytes, size_t chars) {
      size_t n = strnlen(reinterpret_cast<const char*>(bytes), chars);
      for (size_t k = 0; k < chars; ++k) {
        char c = k < n ? static_cast<char>(bytes[k]) : ' ';
        field[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      }
      field[chars] = '\0';
    };
    padded(record->mailName, raw + 63, dic::kMailNameChars);
    padded(record->node, raw + 71, dic::kNodeChars);
    // Any type other than group and gateway is taken as an individual.
    TAdrList* list = type == kAdrGroup ? groups : type == kAdrGateway ? gateways : individuals;
    auto& ids = type == kAdrGroup ? groupIds : type == kAdrGateway ? gatewayIds : individualIds;
    list->Insert(-1, record);
    ids.emplace(record->id, record);
  }

  // Comes before the memberships, because a member id may belong to an external address from one
  // of these files.
  for (TElement* e = gateways->head; e; e = e->next) ReadGateway(static_cast<TAddresse*>(e));
  for (TElement* e = externals->head; e; e = e->next)
    externalIds.emplace(static_cast<TBaseAdr*>(e)->id, static_cast<TBaseAdr*>(e));

  // The node of each group or gateway that holds its members.
  std::unordered_map<uint32_t, TKnot*> nodes;
  // Group id 0 stands for the root, so a pair with it puts the member directly under the root.
  nodes[0] = root;
  auto find = [](const std::unordered_map<uint32_t, TBaseAdr*>& ids, uint32_t id) -> TBaseAdr* {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
  };
  for (uint32_t i = 0; i < memberships && in.Status() == kStreamGood; ++i) {
    uint32_t groupId = 0, memberId = 0;
    in >> groupId >> memberId;
    if (in.Status() != kStreamGood) break;
    TKnot* groupNode;
    auto known = nodes.find(groupId);
    if (known != nodes.end()) {
      groupNode = known->second;
    } else {
      TBaseAdr* group = find(groupIds, groupId);
      if (!group) group = find(gatewayIds, groupId);
      // An id that no list knows ends the reading of memberships; the pairs after it are not read.
      if (!group) break;
      groupNode = new TKnot(true, root, group);
      root->Insert(-1, groupNode);
      nodes[groupId] = groupNode;
    }
    // The same id may occur in several lists, and this order decides which record is meant:
    // individual, group, external, then gateway.
    TBaseAdr* member = find(individualIds, memberId);
    bool memberIsGroup = false;
    if (!member && (member = find(groupIds, memberId))) memberIsGroup = true;
    if (!member) member = find(externalIds, memberId);
    if (!member) member = find(gatewayIds, memberId);
    if (!member) break;
    if (!memberIsGroup) {
      groupNode->Insert(-1, new TXReference(member));
      continue;
    }
    auto existing = nodes.find(memberId);
    if (existing != nodes.end()) {
      // A group that holds the group, directly or through others, would hang
      // its node under itself: such a membership is dropped.
      bool loop = false;
      // Example with pairs (1,2) and (2,1): the first puts node 2 under node 1. For the second the
      // walk starts at node 2, goes up to node 1, the very node to be inserted, and the pair is
      // dropped.
      for (TEList* up = groupNode; up; up = up->parent)
        if (up == existing->second) loop = true;
      if (loop) {
        ADDDEBFSTR("q7mail.dic: group %lu in itself dropped", static_cast<unsigned long>(memberId));
        continue;
      }
      TKnot* memberNode = existing->second;
      // A group met earlier as a holder sits under the root; its node moves here with its members.
      // If it already lies in another group, this place gets a second, empty node, and MemberNodes
      // later finds the one with the members.
      if (memberNode->parent == root && memberNode != root) {
        root->Detach(memberNode);
        memberNode->parent = groupNode;
        groupNode->Insert(-1, memberNode);
      } else {
        groupNode->Insert(-1, new TKnot(true, groupNode, member));
      }
    } else {
      auto* memberNode = new TKnot(true, groupNode, member);
      groupNode->Insert(-1, memberNode);
      nodes[memberId] = memberNode;
    }
  }

  // Groups that appear in no membership still get a node, so that they show up under the root.
  for (TElement* e = groups->head; e; e = e->next) {
    auto* group = static_cast<TBaseAdr*>(e);
    if (nodes.count(group->id)) continue;
    auto* node = new TKnot(true, root, group);
    root->Insert(-1, node);
    nodes[group->id] = node;
  }
  // Individuals are listed under the root whether or not they are also in a group.
  for (TElement* e = individuals->head; e; e = e->next) root->Insert(-1, new TXReference(e));
  std::unordered_map<uint32_t, TKnot*> gatewayNodes;
  for (TElement* e = gateways->head; e; e = e->next) {
    // A gateway gets a node of its own here even if a membership already made one, and its
    // external addresses go under this one.
    auto* node = new TKnot(true, root, e);
    root->Insert(-1, node);
    gatewayNodes.emplace(static_cast<TBaseAdr*>(e)->id, node);
  }
  for (TElement* e = externals->head; e; e = e->next) {
    auto it = gatewayNodes.find(static_cast<TExtAddresse*>(e)->gatewayId);
    if (it != gatewayNodes.end()) it->second->Insert(-1, new TXReference(e));
  }
  UpdateCounts();
}

// Adds the external addresses of one gateway from the file named after its mail name. A missing
// file leaves the header zero and adds none.
void TAdrDictionary::ReadGateway(TAddresse* gateway) {
  std::string name = TrimRight(gateway->mailName);
  if (!PlainFileNamePart(name)) {
    ADDDEBFSTR("Gateway name <%s> is not a file name: no file read", name.c_str());
    return;
  }
  std::string path = JoinPath(directory_, dic::kGatewayPrefix + name + dic::kExtension);
  TFIstream in(path, dic::kBufferSize, kSharePlain);
  uint8_t header[dic::kHeaderSize] = {};
  in.ReadBytes(header, sizeof header);
  uint32_t records = header[dic::kRecordsAt] | (header[dic::kRecordsAt + 1] << 8) |
                     (header[dic::kRecordsAt + 2] << 16) |
                     (static_cast<uint32_t>(header[dic::kRecordsAt + 3]) << 24);
  for (uint32_t i = 0; i < records && in.Status() == kStreamGood; ++i) {
    // The stored gateway id is read only to step over it; the address belongs to the gateway whose
    // file this is.
    uint32_t storedGateway = 0, id = 0;
    uint8_t length = 0;
    in >> storedGateway >> id >> length;
    // The length is a single byte, so at most 255 characters arrive and the last zero stays in
    // place.
    char address[256] = {};
    in.ReadBytes(address, length);
    uint8_t descriptionLength = 0;
    char description[dic::kDescriptionChars + 1] = {};
    in >> descriptionLength;
    // The description takes its full width in the file whatever its length byte says, so the whole
    // field is read to stay in step.
    in.ReadBytes(description, dic::kDescriptionChars);
    if (in.Status() != kStreamGood) break;
    auto* external = new TExtAddresse(id);
    // Longer addresses are cut to the field; the rest of the bytes were skipped.
    address[dic::kExternalChars] = '\0';
    external->SetExternal(address);
    external->SetDescription(description);
    external->gatewayId = gateway->id;
    external->gateway = gateway;
    externals->Insert(-1, external);
  }
}

// Walks the tree with its own stack instead of recursion, then picks one node for each id. If
// group 7 has an empty node first and a filled one later, the filled one wins. The key is the id
// alone, so callers must check that the node's reference is the record they mean.
std::unordered_map<uint32_t, TKnot*> TAdrDictionary::MemberNodes() {
  // Of the nodes that stand for one record, the first that holds elements, else the first.
  std::unordered_map<uint32_t, TKnot*> best;
  std::vector<TKnot*> pending{root};
  std::vector<TKnot*> order;
  while (!pending.empty()) {
    TKnot* node = pending.back();
    pending.pop_back();
    order.push_back(node);
    std::vector<TKnot*> children;
    for (TElement* e = node->head; e; e = e->next)
      if (e->kind == kElementList) children.push_back(static_cast<TKnot*>(e));
    // Pushed in reverse, so the stack gives the children back in element order and "first" means
    // first in the tree.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  for (TKnot* node : order) {
    if (node == root || !node->reference) continue;
    uint32_t id = static_cast<TBaseAdr*>(node->reference)->id;
    auto it = best.find(id);
    if (it == best.end())
      best.emplace(id, node);
    else if (it->second->count == 0 && node->count > 0)
      it->second = node;
  }
  return best;
}

// Walks the whole tree on every call; WriteAs builds the map once for that reason.
TKnot* TAdrDictionary::MembersNode(TBaseAdr* record) {
  if (!record) return nullptr;
  auto nodes = MemberNodes();
  auto it = nodes.find(record->id);
  return it != nodes.end() && it->second->reference == record ? it->second : nullptr;
}

// Leaves modified as it is, so a copy written under another name does not count as saving the
// book.
bool TAdrDictionary::Write(const std::string& baseName) {
  return WriteAs(baseName, dic::kExtension);
}

bool TAdrDictionary::WriteAs(const std::string& baseName, const std::string& extension) {
  UpdateCounts();
  std::string base = JoinPath(directory_, baseName);
  uint32_t highest = HighestId();
  auto nodes = MemberNodes();
  auto nodeOf = [&nodes](TElement* record) -> TKnot* {
    auto it = nodes.find(static_cast<TBaseAdr*>(record)->id);
    return it != nodes.end() && it->second->reference == record ? it->second : nullptr;
  };
  // External addresses are left out, because they go into the gateway files.
  uint32_t n = individualCount + groupCount + gatewayCount;
  // The number stands in the header, before the pairs, so they are counted first. The test must be
  // the same as in the loop that writes them, or the number would not match the pairs in the file.
  uint32_t m = 0;
  for (TElement* g = groups->head; g; g = g->next)
    if (TKnot* node = nodeOf(g))
      for (TElement* e = node->head; e; e = e->next)
        if (static_cast<TXReference*>(e)->reference) ++m;

  bool written;
  {
    TFOstream out(base + dic::kPendingExtension, kOutCreate, dic::kBufferSize, kSharePlain);
    WriteHeader(out, highest, m, n);
    for (TAdrList* list : {groups, gateways, individuals})
      for (TElement* e = list->head; e; e = e->next) WriteRecord(out, static_cast<TAddresse*>(e));
    for (TElement* g = groups->head; g; g = g->next) {
      TKnot* node = nodeOf(g);
      if (!node) continue;
      uint32_t groupId = static_cast<TBaseAdr*>(g)->id;
      for (TElement* e = node->head; e; e = e->next)
        if (TElement* target = static_cast<TXReference*>(e)->reference)
          out << groupId << static_cast<TBaseAdr*>(target)->id;
    }
    // Flush tells whether everything got out. The stream is destroyed at the end of this block,
    // before Commit renames the file.
    written = out.Flush() == kStreamGood;
  }
  bool ok = Commit(base, written, extension);

  // The call stands before "&& ok", so the other gateway files are still written after one
  // failure.
  for (TElement* g = gateways->head; g; g = g->next)
    ok = WriteGateway(static_cast<TAddresse*>(g), nodeOf(g), highest) && ok;
  return ok;
}

// A failure leaves modified set and notes the pending write, so the next call tries again. An
// unchanged book returns true without touching the files.
bool TAdrDictionary::Save() {
  if (!modified) return true;
  writePending_ = !WriteAs(mainBase_, mainExtension_);
  if (writePending_) {
    ADDDEBSTR("Address book not written: kept for the next save");
    return false;
  }
  modified = 0;
  return true;
}

void TAdrDictionary::ClearModified() {
  // Changes that a failed Save could not write stay marked, so a caller cannot drop them this way.
  if (!writePending_) modified = 0;
}

bool TAdrDictionary::WriteGateway(TAddresse* gateway, TKnot* node, uint32_t highest) {
  std::string name = TrimRight(gateway->mailName);
  if (!PlainFileNamePart(name)) {
    ADDDEBFSTR("Gateway name <%s> is not a file name: no file written", name.c_str());
    // Counts as success, since ReadGateway skips the same names; a failure here would keep the
    // book unsaved for good.
    return true;
  }
  // Collected first because the header needs their number. A gateway without a node gets a file
  // with no records.
  std::vector<TExtAddresse*> members;
  if (node)
    for (TElement* e = node->head; e; e = e->next)
      if (auto* ext = dynamic_cast<TExtAddresse*>(static_cast<TXReference*>(e)->reference))
        members.push_back(ext);
  std::string base = JoinPath(directory_, dic::kGatewayPrefix + name);
  bool written;
  {
    TFOstream out(base + dic::kPendingExtension, kOutCreate, dic::kBufferSize, kSharePlain);
    WriteHeader(out, highest, 0, static_cast<uint32_t>(members.size()));
    for (TExtAddresse* ext : members) {
      // Only this many characters follow, so records differ in size and ReadGateway relies on this
      // byte to find the next field.
      uint8_t length = static_cast<uint8_t>(strnlen(ext->external, dic::kExternalChars));
      out << ext->gatewayId << ext->id << length;
      out.WriteBytes(ext->external, length);
      WriteFixed(out, ext->description, dic::kDescriptionChars);
    }
    written = out.Flush() == kStreamGood;
  }
  return Commit(base, written);
}

TBaseAdr* TAdrDictionary::FindById(TAdrList* list, uint32_t id) {
  if (!list) return nullptr;
  for (TElement* e = list->head; e; e = e->next)
    if (static_cast<TBaseAdr*>(e)->id == id) return static_cast<TBaseAdr*>(e);
  return nullptr;
}

// For a record with a node of its own the answer is that node; for one that is only referred to,
// it is the node holding the reference. Null if the id is not found.
TKnot* TAdrDictionary::FindNode(TKnot* node, uint32_t id) {
  if (!node) return nullptr;
  auto idOf = [](TElement* e) { return e ? static_cast<TBaseAdr*>(e)->id : UINT32_MAX; };
  if (node->reference && idOf(node->reference) == id) return node;
  // Depth first in element order, without recursion.
  struct Frame { TKnot* node; TElement* next; };
  std::vector<Frame> stack{{node, node->head}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (!top.next) {
      stack.pop_back();
      continue;
    }
    TElement* e = top.next;
    // The step forward has to come before the push below, which may move the frames in memory and
    // leave top invalid.
    top.next = e->next;
    TElement* target = static_cast<TXReference*>(e)->reference;
    if (e->kind == kElementList) {
      if (target && idOf(target) == id) return static_cast<TKnot*>(e);
      stack.push_back({static_cast<TKnot*>(e), static_cast<TKnot*>(e)->head});
    } else if (e->kind == kElementReference && target && idOf(target) == id) {
      return top.node;
    }
  }
  return nullptr;
}

// Looks only at the node's direct elements and compares the record itself, not its id.
TElement* TAdrDictionary::FindMember(TKnot* node, TBaseAdr* record) {
  if (!node) return nullptr;
  for (TElement* e = node->head; e; e = e->next)
    if (static_cast<TXReference*>(e)->reference == record) return e;
  return nullptr;
}

TAddresse* TAdrDictionary::FindInListByName(TAdrList* list, const char* mailName,
                                            const char* node) {
  if (!list || !mailName || !node) return nullptr;
  const std::string& host = Settings().host;
  for (TElement* e = list->head; e; e = e->next) {
    auto* record = dynamic_cast<TAddresse*>(e);
    if (!record || !SameName(record->mailName, mailName, dic::kMailNameChars)) continue;
    if (SameName(record->node, node, dic::kNodeChars)) return record;
    // A blank node stands for the own post office.
    std::string own = host.substr(0, dic::kNodeChars);
    // Filled up with blanks because SameName needs its first text at full width. With the host
    // "MAIN", a record with a blank node is found for the node "main".
    own.resize(dic::kNodeChars, ' ');
    if (record->node[0] == ' ' && !host.empty() && SameName(own.c_str(), node, dic::kNodeChars))
      return record;
  }
  return nullptr;
}

TAddresse* TAdrDictionary::FindIndividual(const char* mailName, const char* node) {
  return FindInListByName(individuals, mailName, node);
}

TExtAddresse* TAdrDictionary::FindExternal(const char* external, const TAddresse* gateway) {
  if (!external) return nullptr;
  for (TElement* e = externals->head; e; e = e->next) {
    auto* record = static_cast<TExtAddresse*>(e);
    // Without a gateway the first match under any gateway counts.
    if (gateway && record->gateway != gateway) continue;
    bool same = true;
    for (size_t i = 0; i < dic::kExternalChars; ++i) {
      char a = record->external[i], b = external[i];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
      if (a != b) { same = false; break; }
      // Both texts end here, so they are equal. If only one had ended, the zero would have
      // differed from the other's letter above.
      if (a == '\0') break;
    }
    if (same) return record;
  }
  return nullptr;
}

// The match is exact, including case, and a group comes before a gateway with the same
// description.
TBaseAdr* TAdrDictionary::FindGroupRecord(const char* description) {
  if (!description) return nullptr;
  for (TAdrList* list : {groups, gateways})
    for (TElement* e = list->head; e; e = e->next)
      if (std::strcmp(static_cast<TBaseAdr*>(e)->description, description) == 0)
        return static_cast<TBaseAdr*>(e);
  return nullptr;
}

TKnot* TAdrDictionary::FindGroupNode(const char* description) {
  TBaseAdr* record = FindGroupRecord(description);
  return record ? MembersNode(record) : nullptr;
}

uint32_t TAdrDictionary::HighestId() {
  uint32_t highest = 0;
  for (TAdrList* list : {individuals, externals, groups, gateways})
    for (TElement* e = list->head; e; e = e->next)
      if (static_cast<TBaseAdr*>(e)->id > highest) highest = static_cast<TBaseAdr*>(e)->id;
  return highest;
}

// The id is one above the highest in the four lists, and the record is in none of them until Add.
// Two calls without an Add between them give the same id: with 41 as the highest, both give 42.
TBaseAdr* TAdrDictionary::MakeRecord(uint8_t type) {
  uint32_t id = HighestId() + 1;
  switch (type) {
    case kAdrExternal: return new TExtAddresse(id);
    case kAdrGroup: return new TAddresse(kElementDialogGroup, kAdrGroup, id);
    case kAdrGateway: return new TAddresse(kElementRecord, kAdrGateway, id);
    default: return new TAddresse(kElementRecord, kAdrIndividual, id);
  }
}

// Puts a new record into the list of its kind and into the tree; a null node means the root.
// Individuals always get a place under the root and a second one in the node if that is another;
// gateways go under the root whatever node is given.
void TAdrDictionary::Add(TBaseAdr* record, TKnot* node, bool groupFirst) {
  if (!record) return;
  if (!node) node = root;
  if (auto* external = dynamic_cast<TExtAddresse*>(record)) {
    externals->Insert(-1, external);
    auto* gateway = static_cast<TBaseAdr*>(node->reference);
    // The link to the gateway is set only if the node stands for one; WriteGateway later writes
    // the stored gateway id.
    if (gateway && gateway->type == kAdrGateway && dynamic_cast<TAddresse*>(gateway)) {
      external->gateway = static_cast<TAddresse*>(gateway);
      external->gatewayId = gateway->id;
    }
    node->Insert(-1, new TXReference(external));
  } else if (record->type == kAdrGroup) {
    groups->Insert(-1, record);
    node->Insert(groupFirst ? 0 : -1, new TKnot(true, node, record));
  } else if (record->type == kAdrGateway) {
    gateways->Insert(-1, record);
    root->Insert(-1, new TKnot(true, root, record));
  } else {
    individuals->Insert(-1, record);
    root->Insert(-1, new TXReference(record));
    if (node != root) node->Insert(-1, new TXReference(record));
  }
  UpdateCounts();
  modified = 1;
}

namespace {

// Used when no other asker is set. Cancel, or a box closed in another way, refuses the rest of the
// deletion as well, while No refuses only the record asked about.
class BoxConfirm : public TDeleteConfirm {
 public:
  Answer Ask(const std::string& text, const std::string& caption) override {
    switch (LibraryMessage(kBoxYesNoCancel | kBoxIconQuestion, caption, text)) {
      case kIdYes: return kYes;
      case kIdNo: return kNo;
      default: return kRefuse;
    }
  }
};

}  // namespace

// An answer of "all" or "refuse" is kept in standing_ and settles the later questions of the same
// Delete without asking.
bool TAdrDictionary::Confirm(unsigned textId, const TBaseAdr* record) {
  if (standing_ == Standing::kAll) return true;
  if (standing_ == Standing::kRefuse) return false;
  // A text longer than this is cut by snprintf.
  char text[512];
  std::string description = From866(std::string_view(record->description));
  std::snprintf(text, sizeof text, Text(textId).c_str(), description.c_str());
  BoxConfirm box;
  TDeleteConfirm* confirm = confirm_ ? confirm_ : &box;
  switch (confirm->Ask(text, Text(kStrDeleteCaption))) {
    case TDeleteConfirm::kYes: return true;
    case TDeleteConfirm::kAll: standing_ = Standing::kAll; return true;
    case TDeleteConfirm::kRefuse: standing_ = Standing::kRefuse; return false;
    default: return false;
  }
}

void TAdrDictionary::RemoveEverywhere(TBaseAdr* record) {
  // Nodes and references of the record go; a removed node's sub-nodes that hold
  // members of their own move to the root, so no group loses its members.
  std::vector<TKnot*> pending{root};
  // Collected first and removed afterwards, because removing during the walk would break the chain
  // being followed. The walk does not go below a matching node, so no collected element lies
  // inside another and the holders are still there when their turn comes.
  std::vector<std::pair<TKnot*, TElement*>> doomed;
  while (!pending.empty()) {
    TKnot* node = pending.back();
    pending.pop_back();
    for (TElement* e = node->head; e; e = e->next) {
      if (static_cast<TXReference*>(e)->reference == record)
        doomed.emplace_back(node, e);
      else if (e->kind == kElementList)
        pending.push_back(static_cast<TKnot*>(e));
    }
  }
  for (auto& [holder, element] : doomed) {
    if (element->kind == kElementList) {
      auto* node = static_cast<TKnot*>(element);
      for (TElement* child = node->head; child;) {
        // Taken before Detach, since moving the child to the root changes its links.
        TElement* following = child->next;
        if (child->kind == kElementList && static_cast<TKnot*>(child)->count > 0) {
          node->Detach(child);
          static_cast<TKnot*>(child)->parent = root;
          root->Insert(-1, child);
        }
        child = following;
      }
    }
    holder->Remove(element);
  }
}

bool TAdrDictionary::DeleteIndividual(TAddresse* record) {
  if (!Confirm(kStrDeleteIndividual, record)) return false;
  // The tree lets go of the record first, so no reference is left to a record that is out of its
  // list.
  RemoveEverywhere(record);
  individuals->Remove(record);
  modified = 1;
  return true;
}

bool TAdrDictionary::DeleteExternal(TExtAddresse* record) {
  if (!Confirm(kStrDeleteExternal, record)) return false;
  RemoveEverywhere(record);
  externals->Remove(record);
  modified = 1;
  return true;
}

// A sub-group is deleted as a whole, with its own members offered in turn. Other members lose only
// their place in this node, while the record stays in its list and in other groups.
bool TAdrDictionary::OfferMember(TKnot* node, TElement* member, int depth) {
  auto* target = static_cast<TBaseAdr*>(static_cast<TXReference*>(member)->reference);
  if (!target) return false;
  if (member->kind == kElementList) return DeleteGroup(target, depth + 1);
  unsigned textId = target->type == kAdrGroup     ? kStrDeleteGroup
                    : target->type == kAdrGateway ? kStrDeleteGateway
                    : dynamic_cast<TExtAddresse*>(target) ? kStrDeleteExternal
                                                          : kStrDeleteIndividual;
  if (!Confirm(textId, target)) return false;
  node->Remove(member);
  modified = 1;
  return true;
}

// The members are offered first, and the group goes only if all of them went. With members A and
// B, yes to A and no to B takes A out of the group and keeps B and the group.
bool TAdrDictionary::DeleteGroup(TBaseAdr* group, int depth) {
  // Nesting is bounded by the tree, which holds no loops; the bound guards that.
  if (depth > groups->count + 1) return false;
  TKnot* node = MembersNode(group);
  bool allGone = true;
  if (node) {
    // A copy of the pointers, because the deletions below change the node's own chain.
    std::vector<TElement*> members;
    for (TElement* e = node->head; e; e = e->next) members.push_back(e);
    for (TElement* e : members) {
      // A sub-group's deletion may already have taken this element.
      if (node->IndexOf(e) < 0) continue;
      if (!OfferMember(node, e, depth)) allGone = false;
    }
  }
  // The question about the group itself is put only when no member is left.
  if (!allGone || !Confirm(kStrDeleteGroup, group)) return false;
  RemoveEverywhere(group);
  groups->Remove(group);
  modified = 1;
  return true;
}

// Unlike a group's members, the external addresses are deleted as records, since they belong to
// this gateway.
bool TAdrDictionary::DeleteGateway(TAddresse* gateway) {
  TKnot* node = MembersNode(gateway);
  bool allGone = true;
  if (node) {
    std::vector<TExtAddresse*> members;
    for (TElement* e = node->head; e; e = e->next) {
      auto* ext = dynamic_cast<TExtAddresse*>(static_cast<TXReference*>(e)->reference);
      if (!ext)
        allGone = false;
      else if (std::find(members.begin(), members.end(), ext) == members.end())
        members.push_back(ext);
    }
    for (TExtAddresse* ext : members)
      if (!DeleteExternal(ext)) allGone = false;
  }
  if (!allGone || !Confirm(kStrDeleteGateway, gateway)) return false;
  RemoveEverywhere(gateway);
  // Addresses without a place in the node may still point to the gateway, so the pointers are
  // cleared before it goes.
  for (TElement* e = externals->head; e; e = e->next)
    if (static_cast<TExtAddresse*>(e)->gateway == gateway) static_cast<TExtAddresse*>(e)->gateway = nullptr;
  gateways->Remove(gateway);
  modified = 1;
  return true;
}

// What happens depends on where the record was picked: under the root the record itself goes,
// inside a group only the membership, and a group is deleted as a whole from anywhere. The root's
// own record is refused.
bool TAdrDictionary::Delete(TKnot* node, TBaseAdr* record) {
  if (!node || !record || record == root->reference) return false;
  // Reset before and after, so a standing answer holds for one call only.
  standing_ = Standing::kAsk;
  bool deleted = false;
  auto* ext = dynamic_cast<TExtAddresse*>(record);
  if (record->type == kAdrGroup && record->kind != kElementRoot) {
    deleted = DeleteGroup(record, 0);
  } else if (node == root) {
    if (ext)
      deleted = DeleteExternal(ext);
    else if (record->type == kAdrGateway)
      deleted = DeleteGateway(static_cast<TAddresse*>(record));
    else
      deleted = DeleteIndividual(static_cast<TAddresse*>(record));
  } else if (node->reference && static_cast<TBaseAdr*>(node->reference)->type == kAdrGateway) {
    deleted = ext && DeleteExternal(ext);
  } else if (TElement* member = FindMember(node, record)) {
    deleted = OfferMember(node, member, 0);
  }
  standing_ = Standing::kAsk;
  return deleted;
}
