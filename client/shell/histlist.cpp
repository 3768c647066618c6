/*
 * Keeps document identifiers in memory, newest first, and mirrors them in one section of the
 * history file. Loading turns each value into an identifier and keeps it only if the finder still
 * knows the document; adding and destruction write the list back. Repeated entries are allowed
 * until Clean removes them.
 */
#include "histlist.h"

#include <cstdio>
#include <cstring>

#include "a_str.h"
#include "kdini.h"
#include "vdoc.h"
#include "vglobal.h"

namespace {

// A key's value holds at most 109 characters.
constexpr size_t kValueSize = 110;

std::string KeyName(int position) {
  char key[16];
  // Position 7 gives "Doc07".
  std::snprintf(key, sizeof key, "Doc%02u", static_cast<unsigned>(position));
  return key;
}

std::string TextOf(const AUniqueIdent& ident) {
  AString text;
  ident.toString(text);
  return text.Val();
}

// The identifier of a value in the text form, or null when the value is anything else.
std::unique_ptr<AUniqueIdent> Parse(const std::string& value) {
  // The text is converted and turned back, and must come out the same apart from small a to f, so
  // a damaged value is not taken for an identifier.
  auto ident = std::make_unique<AUniqueIdent>();
  ident->fromString(value.c_str());
  std::string again = TextOf(*ident);
  if (again.size() != value.size()) return nullptr;
  for (size_t i = 0; i < value.size(); ++i) {
    char a = value[i], b = again[i];
    if (a >= 'a' && a <= 'f') a = static_cast<char>(a - 'a' + 'A');
    if (a != b) return nullptr;
  }
  return ident;
}

}  // namespace

std::string HistoryFilePath() {
  VGlobal* settings = GETGLOBAL();
  return std::string(settings ? settings->SystemFormsPath.Val() : "") + "SAVED.DAT";
}

CHistoryList::CHistoryList(CDocumentFinder* tree, const char* section, const char* title)
    : tree(tree), name(section ? section : "") {
  // One byte less than the array is copied, and the array starts zeroed, so the title always ends
  // in a zero.
  if (title) std::strncpy(this->title, title, kHistoryTitleSize - 1);
  Load();
}

CHistoryList::~CHistoryList() { Save(); }

void CHistoryList::Load() {
  entries.clear();
  CIniFile file(HistoryFilePath().c_str());
  for (int position = 0; position < kHistoryKeys; ++position) {
    std::string value = file.GetString(name.c_str(), KeyName(position).c_str(), "", kValueSize);
    // A missing key is skipped and does not end the reading.
    if (value.empty()) continue;
    std::unique_ptr<AUniqueIdent> ident = Parse(value);
    if (ident && tree->FindDocumentByIdent(*ident)) entries.push_back(std::move(ident));
  }
}

bool CHistoryList::Save() const {
  CIniFile file(HistoryFilePath().c_str());
  for (int position = 0; position < Count() && position < kHistoryKeys; ++position)
    file.SetString(name.c_str(), KeyName(position).c_str(), TextOf(*entries[position]).c_str());
  return file.Save();
}

void CHistoryList::Add(const VDocInfo& document) { Add(document.Id); }

void CHistoryList::Add(const AUniqueIdent& ident) {
  entries.insert(entries.begin(), std::make_unique<AUniqueIdent>(ident));
  Save();
}

void CHistoryList::Clean() {
  // After an erase the next entry has moved into this slot, so the index stays.
  for (size_t i = 0; i < entries.size();) {
    if (tree->FindDocumentByIdent(*entries[i]))
      ++i;
    else
      entries.erase(entries.begin() + i);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    // Running from the end keeps the entries still to be compared in place; A B A C A becomes A B
    // C.
    for (size_t j = entries.size(); j-- > i + 1;)
      if (*entries[j] == *entries[i]) entries.erase(entries.begin() + j);
  }
}

const AUniqueIdent* CHistoryList::At(int position) const {
  return position >= 0 && position < Count() ? entries[position].get() : nullptr;
}
