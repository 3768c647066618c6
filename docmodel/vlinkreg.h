#pragma once
// The registration database as the linked files read it: keys under the root of the
// classes, texts in code page 1251. Windows only.
#include <string>

namespace vlinkreg {

// The default value of the key, cut to vlink::kRegistryText - 1 characters; empty when
// the key has none. False when the key cannot be opened.
bool ReadText(const std::string& key, std::string& out);

// The registered program of a file type: the class of ext (with or without its point),
// and the command of verb under it. Empty texts when the type or verb is unknown.
struct Verb {
  std::string typeClass;
  std::string key;      // class\shell\verb
  bool keyOpens = false;
  std::string command;  // the value of key\command
};
Verb FindVerb(const char* ext, const char* verb);

}  // namespace vlinkreg
