// Address books from outside (books also arrive by mail): the main file and one
// gateway file "@GW.dic" are read, written and read back inside a work folder of
// their own. Input: 4-byte little-endian length of the main file, the main file,
// then the gateway file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "q7adrdict.h"

namespace {

const char kWork[] = "q7ml_book_fuzz.work";

void Put(const std::string& name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen((std::string(kWork) + "/" + name).c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

std::set<std::string> Entries(const char* folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != kWork) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::remove_all(kWork);
  std::filesystem::create_directory(kWork);
  size_t mainSize = 0;
  if (size >= 4) mainSize = data[0] | (data[1] << 8) | (data[2] << 16) | (size_t{data[3]} << 24);
  size_t rest = size >= 4 ? size - 4 : 0;
  if (mainSize > rest) mainSize = rest;
  const uint8_t* main = data + (size >= 4 ? 4 : size);
  Put("q7mail.dic", main, mainSize);
  Put("@GW.dic", main + mainSize, rest - mainSize);

  uint32_t individuals, groups, gateways;
  {
    TAdrDictionary book(kWork);
    individuals = book.individualCount;
    groups = book.groupCount;
    gateways = book.gatewayCount;
    if (TEList::CountNested(book.root, false) < 0) std::abort();
    if (!book.Write("q7mail")) std::abort();
  }
  TAdrDictionary again(kWork);
  if (again.individualCount != individuals || again.groupCount != groups ||
      again.gatewayCount != gateways)
    std::abort();
  // Nothing may be written outside the work folder, whatever the names in the book.
  for (const std::string& name : Entries("."))
    if (name.rfind("@", 0) == 0 || name.rfind("q7mail", 0) == 0) std::abort();
  for (const auto& entry : std::filesystem::directory_iterator(kWork))
    if (!entry.is_regular_file()) std::abort();
  return 0;
}
