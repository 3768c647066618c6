#pragma once
// The address book's update from the document server ("NEW ADDRESS BOOK"): every file
// goes to a staging folder beside the book's folder and is checked whole; only then does
// each replace its namesake in one step. Texts and paths are code page 1251.
#include <functional>
#include <string>
#include <vector>

// Folder names below the root directory.
inline constexpr char kAddrBookFolder[] = "ADDRBOOK";
inline constexpr char kAddrBookStaging[] = "ADDRBOOK.NEW";
inline constexpr char kAddrBookFile[] = "ADDRBOOK.DHD";

enum class AddrBookUpdate {
  Installed,  // every file in the book's folder
  Refused,    // a file name that is no plain name, or no files: nothing changed
  Failed,     // a copy or a replacement failed: the book is as it was
};

// The name after the last separator or drive colon.
std::string LastComponent(const std::string& path);

// Installs the files (full paths) into `root` + "ADDRBOOK". `step` is called once per
// file copied to the staging folder. A file that cannot be put in place puts back the
// ones replaced before it.
AddrBookUpdate InstallAddressBook(const std::string& root, const std::vector<std::string>& files,
                                  const std::function<void()>& step);
