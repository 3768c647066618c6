#pragma once
// The path rules of the linked-file field: what a stored path means, where its file
// lies, how a chosen or dropped file is stored, the new file's name and template, and
// Notepad's command line. Portable; texts are code page 1251. A stored path may have
// arrived by mail: nothing here trusts its form.
#include <string>
#include <string_view>

// The forms of a stored path, in the order they are tested.
enum class VLinkForm {
  kEmpty,     // no file
  kPattern,   // name "*" with an extension other than ".*": new files of that type
  kAnyType,   // any name with the extension ".*": no file
  kBareName,  // no drive or folder: a file of the pictures folder
  kPath,      // the file at that path
};

// The name and the extension (with its dot) of a path's last component.
struct VLinkName {
  std::string name, ext;
};
VLinkName SplitLinkName(std::string_view path);

VLinkForm ClassifyLinkPath(std::string_view path);
// Whether the form names a file (menu 1002) rather than none (menu 1003).
bool LinkNamesFile(VLinkForm form);
// "Создать новый" is offered for an empty path and for a pattern.
bool LinkMayCreateNew(std::string_view path);

// The file a path names: a bare name is put behind the pictures folder.
std::string LinkFullPath(std::string_view path, std::string_view picturesFolder);
// What a file chosen by the user is stored as: its bare name when it lies directly in
// the pictures folder, else the path unchanged. The folder text is only read.
std::string LinkStoredPath(std::string_view chosen, std::string_view picturesFolder);

// Where the file of a stored path lies.
enum class VLinkPlace { kOutside, kLinkFolder, kPictures };
VLinkPlace LocateLinkPath(std::string_view path, std::string_view linkFolder,
                          std::string_view picturesFolder);
// A script without the file grant may point a field only at a plain file inside the
// link folder; the empty path (detaching) is always allowed.
bool ScriptMayLink(std::string_view path, std::string_view linkFolder);

// A dropped file's name (UTF-16 from the shell) as a path to store, upper case as the
// field keeps paths; false when it does not fit code page 1251 or the path limit.
bool DroppedLinkPath(std::u16string_view dropped, std::string& path);

// The new file of "Создать новый": the link folder, the chosen name and the pattern's
// extension (the chosen one when the pattern has none). Empty when the chosen name is
// not a plain file name or the result would not fit the path limit.
std::string NewLinkFilePath(std::string_view linkFolder, std::string_view chosen,
                            std::string_view patternExt);
// The installation's template for a new file of this extension ("winword.doc",
// "excel.xls", "text.txt"), letters compared without regard to case; empty for others.
std::string LinkTemplateName(std::string_view ext);
// Takes `path` for a new, empty file by an exclusive create, or the free name that
// CREATEUNIQUEFILE gives when it is taken. The path taken, or empty when none could be.
std::string TakeNewLinkFile(const std::string& path);

// Notepad's command line for a file: the path as one argument, quoted by packrun's rules.
std::string NotepadCommandLine(std::string_view fullPath);
