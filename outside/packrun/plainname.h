#pragma once
// One plain file name, the only kind of name that may come from a peer (an archive
// entry, a mailed user, host or file name, an index file named in a storage file) and
// become part of a path. Shared by the archiver, the mail transport and the store.
#include <string_view>

namespace arc {

// No separators, ":", wildcards or control bytes, not "." or "..", no trailing dot
// or blank, no device name such as CON, LPT1 or COM with a superscript digit (with or
// without an extension; superscripts in UTF-8), at most 255 bytes. Inner blanks and
// bytes of 128 or more are valid.
bool PlainName(std::string_view name);

}  // namespace arc
