// Typed addresses and group names against an address book from outside: the
// lookup of EMLFILLUSERINFO and the expansion of EMLGETGROUP. Input: 4-byte
// little-endian length of the main file, the main file, 4-byte length of the
// gateway file "@GW.dic", that file, then typed texts separated by line ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "q7adrdict.h"
#include "q7adrfunc.h"
#include "q7config.h"

namespace {

const char kWork[] = "q7ml_lookup_fuzz.work";

void Put(const std::string& name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen((std::string(kWork) + "/" + name).c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

// A length-prefixed part of the input; the rest goes on.
std::string Part(const uint8_t*& data, size_t& size) {
  size_t length = 0;
  for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) length |= size_t{*data} << (8 * i);
  if (length > size) length = size;
  std::string part(reinterpret_cast<const char*>(data), length);
  data += length;
  size -= length;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::remove_all(kWork);
  std::filesystem::create_directory(kWork);
  std::string main = Part(data, size), gateway = Part(data, size);
  Put("q7mail.dic", reinterpret_cast<const uint8_t*>(main.data()), main.size());
  Put("@GW.dic", reinterpret_cast<const uint8_t*>(gateway.data()), gateway.size());
  q7::Settings().host = "MSK";

  int32_t before = TElement::Instances;
  {
    TAdrDictionary book(kWork);
    EmAddressItemArray* typed = EmNewItemArray();
    std::string rest(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= rest.size();) {
      size_t end = rest.find('\n', at);
      if (end == std::string::npos) end = rest.size();
      std::string text = rest.substr(at, end - at);
      EmAddItem(typed, EmMakeItem(text.c_str(), nullptr, 0));
      for (uint16_t expand : {0, 1}) {
        EmAddressItemArray* members = nullptr;
        if (q7::GetGroup(&book, text.c_str(), &members, expand) == 0 && !members) std::abort();
        EMLFREEADDRESSITEMARRAY(members);
      }
      at = end + 1;
    }
    EmAddressItemArray* filled = nullptr;
    if (q7::FillUserInfo(&book, typed, &filled) != 0 || !filled) std::abort();
    for (uint16_t i = 0; i < filled->count; ++i)
      if (!filled->items[i]->address || !filled->items[i]->description) std::abort();
    EMLFREEADDRESSITEMARRAY(filled);
    EMLFREEADDRESSITEMARRAY(typed);
    if (book.modified) std::abort();
  }
  // Records made up for typed texts are all freed again.
  if (TElement::Instances != before) std::abort();
  return 0;
}
