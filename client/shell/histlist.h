#pragma once
// A list of recently used documents, newest first, kept in "SAVED.DAT" of the system
// folder: in its section, keys "Doc00" to "Doc99" hold the identifiers' text forms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "a_uid.h"

class CPlace;
class VDocInfo;

// The one lookup the tree window offers the lists.
class CDocumentFinder {
 public:
  virtual ~CDocumentFinder() = default;
  // The place of the document with that identifier, or null when it no longer exists.
  virtual CPlace* FindDocumentByIdent(const AUniqueIdent& ident) = 0;
};

inline constexpr int kHistoryKeys = 100;
inline constexpr size_t kHistoryTitleSize = 111;

// "SAVED.DAT" in the settings record's system folder ("SAVED.DAT" without a record).
std::string HistoryFilePath();

class CHistoryList {
 public:
  // `tree` must outlive the list. Loads the section at once.
  CHistoryList(CDocumentFinder* tree, const char* section, const char* title);
  ~CHistoryList();  // saves
  CHistoryList(const CHistoryList&) = delete;
  CHistoryList& operator=(const CHistoryList&) = delete;

  // Puts the document's identifier first and saves; an earlier entry stays until Clean.
  void Add(const VDocInfo& document);
  void Add(const AUniqueIdent& ident);
  // Drops the entries whose documents are gone, then the later copies of each entry.
  void Clean();
  // Null outside the entries.
  const AUniqueIdent* At(int position) const;
  int Count() const { return static_cast<int>(entries.size()); }
  const std::string& Name() const { return name; }
  const char* Title() const { return title; }

  // Writes the first 100 entries; keys beyond the count are left as they are.
  bool Save() const;

 private:
  void Load();

  CDocumentFinder* tree;
  std::string name;
  char title[kHistoryTitleSize] = {};
  std::vector<std::unique_ptr<AUniqueIdent>> entries;
};
