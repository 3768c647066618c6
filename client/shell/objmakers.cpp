/*
 * Builds an empty object for the class id stored in a pack and lets it fill itself from that pack,
 * with one such maker for each group of classes.
 */
#include "objmakers.h"

#include "gridex30.h"
#include "kev.h"
#include "listpane.h"

AObject* MakeGridObject(AObjectPack* pack) {
  AObject* made = nullptr;
  switch (pack->GetPackClassId()) {
    case kIdAttr: made = new VAttr; break;
    case kIdViewCol: made = new VViewCol; break;
    default: return nullptr;
  }
  // Unpacking follows the choice of class, so an unknown id leaves the pack unread.
  made->ObjectUnPack(pack);
  return made;
}

AObject* MakeRightPaneObject(AObjectPack* pack) {
  AObject* made = nullptr;
  switch (pack->GetPackClassId()) {
    case kIdTblRow: made = new VTblRow; break;
    case kIdTable: made = new VTable; break;
    case kIdFieldColDes: made = new VFieldColDes; break;
    case kIdRightViewInfo: made = new VRightViewInfo(0, 0); break;
    default: return nullptr;
  }
  made->ObjectUnPack(pack);
  return made;
}

AObject* MakeKevObject(AObjectPack* pack) {
  AObject* made = nullptr;
  switch (pack->GetPackClassId()) {
    case kIdKev: made = new VKev; break;
    case kIdKevDescriptor: made = new VKevDescriptor; break;
    case kIdKevRecord: made = new VKevRecord; break;
    case kIdKevTable: made = new VKevTable; break;
    default: return nullptr;
  }
  // These classes are filled by calling UnPack directly, where the two makers above use
  // ObjectUnPack.
  made->UnPack(pack);
  return made;
}
