// The text form of unique identifiers from untrusted bytes, read without a terminator
// past the input and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "a_str.h"
#include "a_uid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  AUniqueIdent id;
  id.fromString(text.data());
  AString out;
  id.toString(out);
  AUniqueIdent back;
  back.fromString(out);
  if (back.compare(&id) != 0 || out.Len() != AUniqueIdent::kTextLength) std::abort();
  return 0;
}
