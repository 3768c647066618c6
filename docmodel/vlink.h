#pragma once
// Paths of linked files and pictures, and the copies of linked files in the link folder
// (the settings record's LinkPath) and its subfolders uni0, uni1 ... Names are code page
// 1251.
#include "docmodel_api.h"

// The room that the path buffers of CREATEUNIQUEFILE and RECEIVELINK must have.
inline constexpr unsigned kLinkPathSize = 260;

extern "C" {
// 1 when the path has neither a drive nor a folder part: a file of the picture folder.
DOCMODEL_API int ISRESOURCE(const char* path);
// Turns `path` into one that names no existing file: the first folder uniN of the path's
// own folder (made when missing) in which its name is free. A result that would not fit
// kLinkPathSize bytes leaves the path as it was.
DOCMODEL_API void CREATEUNIQUEFILE(char* path);
// Copies `from` to `to`: 1 when the whole file was copied. Otherwise 0 and no target is
// left; a file that cannot be opened or made is reported in a box first.
DOCMODEL_API int VCOPYFILE(const char* to, const char* from);
// Copies a received file into the link folder under the last component of its name,
// which must be a plain name; a taken name moves to the next uniN folder. 1 with the
// copy's path in `out` (kLinkPathSize bytes); else 0, `out` empty and nothing copied.
DOCMODEL_API int RECEIVELINK(char* out, const char* file);
// Deletes a plain file that lies directly in the link folder or in one of its uniN
// folders, and such a folder once it is empty; every other path is left alone.
DOCMODEL_API void REMOVELINK(const char* path);
}

// 1 when the path names a plain file name directly in the link folder or in one of
// its uniN folders ("." and ".." resolved, letters compared without regard to case).
DOCMODEL_API int IsLinkFolderFile(const char* path);

// How deep `path` lies below `folder` ("." and ".." resolved, "/" read as "\", letters
// compared without regard to case): 1 directly in it, 2 in a subfolder of it, and so on;
// 0 for the folder itself, a path outside it, or an empty folder.
DOCMODEL_API int PathDepthIn(const char* path, const char* folder);
