#pragma once
// One plain file name, the only kind of name that may come from a peer (an archive
// entry, a mailed user, host or file name) and become part of a path. Shared by the
// archiver and the mail transport.
#include <string_view>

namespace arc {

// No separators, ":", wildcards or control bytes, not "." or "..", no trailing dot
// or blank, no device name such as CON or LPT1 (with or without an extension), at
// most 255 bytes. Inner blanks and bytes of 128 or more are valid.
bool PlainName(std::string_view name);

}  // namespace arc
