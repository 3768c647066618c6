#pragma once
// Paths of linked files and pictures.
#include "docmodel_api.h"

extern "C" {
// 1 when the path has neither a drive nor a folder part: a file of the picture folder.
DOCMODEL_API int ISRESOURCE(const char* path);
}
