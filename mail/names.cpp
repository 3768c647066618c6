// Peer names as parts of paths, and the lookup of an addressee's box.
#include "q7names.h"

#include "plainname.h"
#include "q7config.h"
#include "q7files.h"
#include "q7lines.h"
#include "q7platform.h"
#include "q7pocnf.h"
#include "q7text.h"

namespace q7 {
namespace {

// Cuts trailing spaces only: "AB  " gives "AB", leading spaces stay, and a part of nothing but
// spaces becomes empty.
std::string Trimmed(std::string_view part) {
  size_t end = part.size();
  while (end > 0 && part[end - 1] == ' ') --end;
  return std::string(part.substr(0, end));
}

bool FileExists(const std::string& path) {
  for (const FoundFile& found : Sys().Find(path))
    if (!found.directory) return true;
  return false;
}

// NAME + extension in the post-office directory, or empty for a name that is not plain.
std::string OfficeFile(std::string_view name, const char* extension) {
  // Only a name accepted by PlainPart goes into the path; a refused one is logged and gives an
  // empty path.
  std::string plain = PlainPart(name);
  if (plain.empty()) {
    std::string shown = Trimmed(name);
    // Control characters would break up the log line. The cast keeps Cyrillic bytes from 0x80 up,
    // which would be negative in a signed char, from being replaced too.
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    LineF("    Недопустимое имя ящика \"%s\"", shown.c_str());
    return {};
  }
  return JoinPath(Settings().postOfficeDir, plain + extension);
}

}  // namespace

std::string PlainPart(std::string_view part) {
  std::string trimmed = Trimmed(part);
  return arc::PlainName(trimmed) ? trimmed : std::string();
}

std::string UserBoxPath(std::string_view name) { return OfficeFile(name, ".BOX"); }
std::string UserAddPath(std::string_view name) { return OfficeFile(name, ".ADD"); }

// An empty path in the result means that there is no box, whether the name was refused, the host
// is unknown or the file does not exist.
AddresseeBox FindAddresseeBox(std::string_view name, std::string_view host) {
  AddresseeBox box;
  // Only the first three characters of the host count: "abcd" is looked up as "ABC".
  std::string h = UpperLatin(Trimmed(host.substr(0, 3)));
  if (h.empty() || h == UpperLatin(Trimmed(Settings().host))) {
    box.path = UserBoxPath(name);
  } else {
    const PostOfficeConfig& office = PostOffice();
    bool found = false;
    // Directly connected nodes come first; a match here also keeps the next loop from running.
    for (size_t i = 0; i < office.connected.size() && !found; ++i)
      if (Trimmed(office.connected[i]) == h) box.node = i, found = true;
    // A node reached through another yields the index of that neighbour. An index outside the
    // connected list is passed over, so connected[box.node] below stays in range.
    for (size_t i = 0; i < office.reached.size() && !found; ++i)
      if (Trimmed(office.reached[i].node) == h && office.reached[i].via < office.connected.size())
        box.node = office.reached[i].via, found = true;
    if (!found) return {};
    box.foreign = true;
    // Mail for another node goes into the box of the neighbour that carries it, whatever the
    // addressee's name is. If XYZ is reached via connected node ABC, the path ends in ABC.BOX.
    box.path = OfficeFile(office.connected[box.node], ".BOX");
  }
  if (box.path.empty() || !FileExists(box.path)) return {};
  return box;
}

}  // namespace q7
