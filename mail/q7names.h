#pragma once
// Names that peers send (addressee and sender names, hosts, the names of attached
// files) end up in paths: NAME.BOX and HOST.BOX in the post office, files in a
// session directory. Only plain name parts may: no separators, ":", "." or "..",
// wildcards, control bytes or device names such as CON; inner blanks are valid.
#include <cstddef>
#include <string>
#include <string_view>

#include "q7ml.h"

namespace q7 {

// The part without its trailing blanks (the padding of the records) when that is a
// plain name; empty otherwise.
Q7ML_API std::string PlainPart(std::string_view part);
inline bool PlainNamePart(std::string_view part) { return !PlainPart(part).empty(); }

// Where an addressee's index records go in the post-office directory.
struct AddresseeBox {
  std::string path;      // empty: no box
  bool foreign = false;  // the HOST.BOX of a connected node, not a user's NAME.BOX
  size_t node = 0;       // when foreign: that node's index among the connected nodes
};

// The box of the addressee name.host (padded or not): NAME.BOX for the user's own
// host or a blank one, else the HOST.BOX of the connected node that is the host or
// reaches it. No box when the host is unknown, the file does not exist, or a name is
// not plain; the last with a debug line.
Q7ML_API AddresseeBox FindAddresseeBox(std::string_view name, std::string_view host);

// The post office's NAME.BOX for a user name, whether or not it exists; empty, with
// a debug line, when the name is not plain.
Q7ML_API std::string UserBoxPath(std::string_view name);
// The same for the user's NAME.ADD.
Q7ML_API std::string UserAddPath(std::string_view name);

}  // namespace q7
