/*
 * Keeps the record, the copying and the property keys of a bitmap decoration. Path is what gets
 * stored; the owned Picture is rebuilt from it by LoadBitmap when a decoration is read, copied or
 * given a new file. Reading takes the base record, then path and rectangle, and resets the fields
 * of this class if any of it fails. A chosen file goes through AnalizePath before the load, and
 * the rectangle then takes the picture's size.
 */
#include "vbitmap.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dmprops.h"
#include "dmstream.h"
#include "vform.h"
#include "vglobal.h"

int32_t VBitmapDecoration::Instances = 0;

VBitmapDecoration::VBitmapDecoration() : Picture(nullptr) {
  classId = kIdBitmapDecoration;
  ++Instances;
}

// Path is still empty here, so LoadBitmap goes straight to the placeholder. A picture 32 wide
// placed at x 10 gives right = 10 + 32 - 1 = 41; without a picture the width is 0 and right
// becomes 9.
VBitmapDecoration::VBitmapDecoration(VPoint& topLeft) : VBitmapDecoration() {
  LoadBitmap();
  Bounds = VRect(topLeft.x, topLeft.y, topLeft.x + PictureWidth() - 1,
                 topLeft.y + PictureHeight() - 1);
}

// Picture has to start as null because LoadBitmap first deletes what it points to. The pointer is
// not shared with the original, since both destructors would delete it.
VBitmapDecoration::VBitmapDecoration(const VBitmapDecoration& other)
    : VDecoration(other), Bounds(other.Bounds), Picture(nullptr), Path(other.Path) {
  ++Instances;
  if (other.Picture) LoadBitmap();  // a copy has a picture when the original has one
}

VBitmapDecoration& VBitmapDecoration::operator=(const VBitmapDecoration& other) {
  if (this == &other) return *this;
  VDecoration::operator=(other);
  Bounds = other.Bounds;
  Path = other.Path;
  failureShown_ = false;
  if (other.Picture) {
    LoadBitmap();
  } else {
    DeletePicture();
  }
  return *this;
}

VBitmapDecoration::~VBitmapDecoration() {
  DeletePicture();
  --Instances;
}

void VBitmapDecoration::Pack(APack* pack) const {
  if (!pack) return;
  VDecoration::Pack(pack);
  Path.Pack(pack);
  Bounds.Pack(pack);
}

void VBitmapDecoration::UnPack(APack* pack) {
  VDecoration::UnPack(pack);
  AString path;
  bool ok = IsValid() && dm::ReadString(pack, path);
  if (ok) {
    // The picture's own size plays no part here: the stored rectangle, read next, decides how far
    // it is scaled.
    Path = path;
    LoadBitmap();
    VRect bounds;
    bounds.UnPack(pack);
    ok = bounds.IsValid();
    if (ok) Bounds = bounds;
  }
  if (!ok) {
    Path = "";
    Bounds = VRect();
    DeletePicture();
  }
  failureShown_ = false;
  SetValid(ok);
}

int VBitmapDecoration::SetPropeties(TWindow*) { return 0; }
void VBitmapDecoration::SetNewSize(VRect& rect) { Bounds = rect; }
VRect VBitmapDecoration::GetDecorationRect() { return Bounds; }
int VBitmapDecoration::GetKind() { return kDecorPicture; }

void VBitmapDecoration::AnalizePath(const char* path) {
  if (!path) path = "";
  VGlobal* settings = GETGLOBAL();
  std::string folder = settings ? settings->PicturePath.Val() : "";
  for (char& c : folder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The upper-case folder goes back into the shared settings, so this call changes what later
  // loads put in front of bare names.
  if (settings) settings->PicturePath = folder.c_str();
  // Case-sensitive on purpose: another spelling of the folder keeps the full path.
  if (!folder.empty() && std::strstr(path, folder.c_str())) {
    const char* name = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    if (!name || (slash && slash > name)) name = slash;
    if (!name) name = std::strrchr(path, ':');
    // With the folder "C:\PICS\" the path "C:\PICS\A.BMP" becomes "A.BMP", while "c:\pics\a.bmp"
    // stays whole.
    Path = name ? name + 1 : path;
  } else {
    Path = path;
  }
}

VFormInfo* VBitmapDecoration::CreatePropInfo() {
  VFormInfo* form = VDecoration::CreatePropInfo();
  dm::PropText(*form, "2", Bounds.left);
  dm::PropText(*form, "3", Bounds.top);
  dm::PropText(*form, "4", Bounds.Width());
  dm::PropText(*form, "5", Bounds.Height());
  return form;
}

int VBitmapDecoration::SetProp(const char* key, void* value) {
  if (VDecoration::SetProp(key, value)) return 1;
  const int k = key ? std::atoi(key) : 0;
  if (!value || !(k == 2 || k == 3 || k == 4 || k == 5 || k == 54)) return 0;
  const char* text = static_cast<const char*>(value);
  switch (k) {
    case 2: Bounds.left = static_cast<int16_t>(std::atoi(text)); break;
    case 3: Bounds.top = static_cast<int16_t>(std::atoi(text)); break;
    // Counted from the current left, so key "2" goes before key "4": left 10 and the text "50"
    // give right 60. Setting "2" afterwards moves only the left edge.
    case 4: Bounds.right = static_cast<int16_t>(Bounds.left + std::atoi(text)); break;
    case 5: Bounds.bottom = static_cast<int16_t>(Bounds.top + std::atoi(text)); break;
    case 54:
      AnalizePath(text);
      LoadBitmap();
      Bounds.right = static_cast<int16_t>(Bounds.left + PictureWidth() - 1);
      Bounds.bottom = static_cast<int16_t>(Bounds.top + PictureHeight() - 1);
      failureShown_ = false;
      break;
  }
  return 1;
}
