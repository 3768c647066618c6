#pragma once
// The address book: owns every record and the group tree, reads and writes the
// files of the local mail directory, finds records and deletes them with the
// user's confirmation.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "q7adr.h"
#include "q7dicformat.h"
#include "q7ml.h"

// Asks whether to delete one record. The address-book dialogs fill it; without one
// the library's message box asks.
class Q7ML_API TDeleteConfirm {
 public:
  enum Answer { kYes, kNo, kAll, kRefuse };
  virtual ~TDeleteConfirm();
  // text and caption in code page 1251.
  virtual Answer Ask(const std::string& text, const std::string& caption) = 0;
};

class Q7ML_API TAdrDictionary : public TElement {
 public:
  // Reads "q7mail.dic" of the configured local mail directory.
  TAdrDictionary();
  // Reads "q7mail.dic" of the given directory, which the book keeps for writing.
  explicit TAdrDictionary(const std::string& directory);
  // Reads the main file of that name (with its extension) in the directory, which
  // the book keeps and writes back there; the gateway files stay "@<name>.dic".
  TAdrDictionary(const std::string& directory, const std::string& mainFile);
  // Writes the book when it is modified.
  ~TAdrDictionary() override;

  // None: "q7mail.dic" of the book's directory. A second read adds to the book.
  void Read(const char* path);
  // Writes base name + ".dic" and the gateway files, each under a pending name
  // first; a file replaces its previous version (kept as ".bak") only when it was
  // written whole. False when any file failed.
  bool Write(const std::string& baseName);
  // Writes the main file ("q7mail.dic" unless named) when modified. A failed write keeps the book modified (with a
  // debug line), so that the next save writes it again. False when it failed.
  bool Save();
  // Clears the modified flag, unless a failed write is still pending.
  void ClearModified();

  TBaseAdr* FindById(TAdrList* list, uint32_t id);
  TKnot* FindNode(TKnot* node, uint32_t id);
  TElement* FindMember(TKnot* node, TBaseAdr* record);
  TAddresse* FindIndividual(const char* mailName, const char* node);
  TAddresse* FindInListByName(TAdrList* list, const char* mailName, const char* node);
  // With a gateway, only among the externals reached through it.
  TExtAddresse* FindExternal(const char* external, const TAddresse* gateway = nullptr);
  TKnot* FindGroupNode(const char* description);
  // The group, or else the gateway, whose description equals the text exactly.
  TBaseAdr* FindGroupRecord(const char* description);
  uint32_t HighestId();
  // The node of a group or gateway that holds its members (a group in several
  // groups has other, empty nodes).
  TKnot* MembersNode(TBaseAdr* record);

  // A new record of the type with the next free id, not yet in the book.
  TBaseAdr* MakeRecord(uint8_t type);
  // Takes a new record over and places it for the node that the user has open: an
  // individual under the root and the node, a group's new node in the node (first
  // or last), a gateway's node under the root, an external in its gateway's node.
  void Add(TBaseAdr* record, TKnot* node, bool groupFirst);

  // Removes the record from the node, or from the book, after confirmation; an
  // "all" or "refuse" answer holds until this call returns. True when it went.
  bool Delete(TKnot* node, TBaseAdr* record);
  void SetConfirm(TDeleteConfirm* confirm) { confirm_ = confirm; }

  const std::string& Directory() const { return directory_; }

  uint16_t modified = 0;
  uint32_t individualCount = 0, externalCount = 0, groupCount = 0, gatewayCount = 0;
  TAdrList* individuals;
  TAdrList* externals;
  TAdrList* groups;
  TAdrList* gateways;
  TKnot* root;

 private:
  enum class Standing { kAsk, kAll, kRefuse };

  void Init();
  void UpdateCounts();
  bool Confirm(unsigned textId, const TBaseAdr* record);
  bool DeleteIndividual(TAddresse* record);
  bool DeleteExternal(TExtAddresse* record);
  bool DeleteGroup(TBaseAdr* group, int depth);
  bool DeleteGateway(TAddresse* gateway);
  bool WriteAs(const std::string& baseName, const std::string& extension);
  bool OfferMember(TKnot* node, TElement* member, int depth);
  // Removes every node and reference that stands for the record, throughout the tree.
  void RemoveEverywhere(TBaseAdr* record);
  void ReadGateway(TAddresse* gateway);
  bool WriteGateway(TAddresse* gateway, TKnot* node, uint32_t highest);
  std::unordered_map<uint32_t, TKnot*> MemberNodes();

  std::string directory_;
  std::string mainBase_ = q7::dic::kMainBaseName, mainExtension_ = q7::dic::kExtension;
  TDeleteConfirm* confirm_ = nullptr;
  Standing standing_ = Standing::kAsk;
  bool writePending_ = false;
};

namespace q7 {

// Whether a gateway's mail name may name its file: a plain name part only.
Q7ML_API bool PlainFileNamePart(const std::string& name);

}  // namespace q7
