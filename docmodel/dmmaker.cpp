// The data model's object maker: rebuilds the stored objects of this library, and the
// script objects that forms and fields contain, from their object packs.
#include <memory>

#include "a_pack.h"
#include "dmscripthost.h"
#include "scriptkit.h"
#include "vbitmap.h"
#include "vdecor.h"
#include "vfields.h"
#include "vframe.h"
#include "vform.h"
#include "vgeom.h"
#include "vline.h"
#include "vlinkfile.h"
#include "vpage.h"
#include "vroute.h"
#include "vsignature.h"
#include "vtable.h"
#include "vtext.h"
#include "vvalid.h"

// The class id in the pack picks an empty object, which ObjectUnPack then fills from the same
// pack: id 1011 gives a VPoint that reads its own fields. Null comes back for a null pack or an id
// without a case, so a new stored class needs a case here before its objects can be rebuilt.
extern "C" AObject* DOCMODELOBJECTMAKER(AObjectPack* pack) {
  if (!pack) return nullptr;
  // Frees the object if unpacking throws.
  std::unique_ptr<AObject> object;
  // The ids sit in stored streams, so putting another class behind an id changes how existing
  // documents are read.
  switch (pack->GetPackClassId()) {
    case kIdPoint: object.reset(new VPoint); break;
    case kIdRect: object.reset(new VRect); break;
    case kIdDecoration: object.reset(new VDecoration); break;
    case kIdFrameDecoration: object.reset(new VFrameDecoration); break;
    case kIdLineDecoration: object.reset(new VLineDecoration); break;
    case kIdTextDecoration: object.reset(new VTextDecoration); break;
    case kIdBitmapDecoration: object.reset(new VBitmapDecoration); break;
    case kIdSignatureInfo: object.reset(new VSignatureInfo); break;
    case kIdLinkedFileInfo: object.reset(new VLinkedFileInfo); break;
    case kIdRoutePoint: object.reset(new VRoutePoint); break;
    case kIdElemReference: object.reset(new VElemReference); break;
    case kIdFormInfo: object.reset(new VFormInfo); break;
    case kIdFormPage: object.reset(new VFormPage); break;
    case kIdDocElemInfo: object.reset(new VDocElemInfo); break;
    case kIdTableCell: object.reset(new VTableCell); break;
    case kIdTableRow: object.reset(new VTableRow); break;
    case kIdValidator: object.reset(new VValidator); break;
    case kIdNumValidator: object.reset(new VNumValidator); break;
    case kIdDateValidator: object.reset(new VDateValidator); break;
    case kIdEditElemInfo: object.reset(new VEditElemInfo); break;
    case kIdComboBoxInfo: object.reset(new VComboBoxInfo); break;
    case kIdListBoxInfo: object.reset(new VListBoxInfo); break;
    case kIdCheckBoxInfo: object.reset(new VCheckBoxInfo); break;
    case kIdButtonInfo: object.reset(new VButtonInfo); break;
    case kIdTableInfo: object.reset(new VTableInfo); break;
    case kIdEventScript: object.reset(new VEventScript); break;
    case kIdESRef: object.reset(new VESRef); break;
    default: return nullptr;  // 1006, 1007 and ids whose classes are not in this library
  }
  // The outcome is not tested here: a non-null answer tells only that the id was known, not that
  // the pack was whole.
  object->ObjectUnPack(pack);
  // From here the caller owns the object.
  return object.release();
}

// In the Windows library DllMain makes the same two registrations at load. Always answers 1.
extern "C" int DOCMODELEXTERNALREGISTER() {
  // The maker travels as an untyped pointer, so the compiler cannot notice a changed signature.
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
  // The script host comes back with the classes (natively this is how it registers).
  dm::RegisterScriptHost();
  return 1;
}
