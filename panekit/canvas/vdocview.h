#pragma once
// The document view: the window in which a user fills in one document. It hosts a canvas
// on the document's form in document mode, saves the document (to its own ".fdc" file
// or through its parent), prints it, shows its route and history, and runs route tests.
// The view owns its document.
#include "a_str.h"
#include "vbaseformview.h"

class PKAddress;
class VDocInfo;

// Messages of the document view: to its parent, and to the view itself.
inline constexpr uint UWM_SAVEDOCUMENT = 0x484;  // lParam: the VDocInfo* to store
inline constexpr uint UWM_DESCRIPTIONMODE = 0x486;
inline constexpr uint UWM_HAND = 0x487;
inline constexpr uint UWM_PRINT = 0x4F0;
inline constexpr uint UWM_PRINTPREVIEW = 0x4F1;

// Commands of the document view.
enum : int {
  CM_ALLFIELDLIST = 1006,
  CM_ARROWOFF = 1007,
  CM_ARROWON = 1008,
  CM_CREATERECEIPT = 1025,
  CM_FIRSTROUTEORDER = 1045,
  CM_FULLROADMAP = 1048,
  CM_GETRECEIPTOR = 1050,
  CM_KILLNEXTROUTEORDER = 1055,
  CM_OPENELEMLIST = 1086,
  CM_PRINT = 1094,
  CM_PRINTPREVIEW = 1095,
  CM_HINTBOX = 1096,
  CM_RUNNEXT = 1104,
  CM_SAVEDOCUMENT = 1107,
  CM_TRACEROADMAP = 1117,
  CM_VIEWSTORY = 1123,
};

// The file name of a debugging document not yet saved: saving asks for a path.
inline constexpr char kNoNameDocument[] = "noname.fdc";
// The transfer file of run-next in the temporary folder.
inline constexpr char kRunNextFile[] = "debug01.fdc";

class PANEKIT_API VDocView : public VPagedFormView {
 public:
  // The client's view on `doc`, made hidden (the client shows it). frameScrolls: the
  // parent scrolls the view, which then has no scroll bars of its own.
  VDocView(TWindow* parent, VDocInfo* doc, int frameScrolls);
  // A debugging document on the form of a ".frm" file; a null path asks for one.
  VDocView(TWindow* parent, const char* formPath, int frameScrolls);
  ~VDocView() override;
  const char* GetClassName() override { return "VBaseFormView"; }
  int ViewKind() override { return kViewDocument; }
  bool CanDestroy(const char*) { return true; }
  // "Документ: " + name on the parent.
  void SetFormCaption(const char* name) override;
  void SetupWindow() override;
  void SetFocus();

  void CmSaveDocument();
  void CmFirstRouteOrder();
  void CmKillNextRouteOrder();
  void CmFullRoadMap();
  void CmTraceRoadMap();
  void CmPrint();
  void CmPrintPreview();
  void CmGetReceiptor();
  void CmCreateReceipt() {}
  void CmOpenElemList();
  void CmAllFieldList();
  void CmArrowOn() {}
  void CmArrowOff() {}
  void CmHintbox();
  // A route test on one workstation; it acts only in the designer's mode.
  void CmRunNext();
  void CmViewStory();

  // The canvas appends a copy of its current page.
  void DuplicateCurrentPage();
  void CmSaveAndCompress();
  // No field of the document can be filled any more.
  void SetReadOnly();
  void SetPropShtValue(const char* id, void* value);
  // Acts only while the view's parent is the property sheet.
  void ElemChangeValue(const char* id, void* value);

  VDocInfo* Document;  // owned
  AString FileName;    // the ".fdc" of the single-file mode; empty on a client's document

 protected:
  LRESULT UwmDescriptionMode(WPARAM, LPARAM);
  LRESULT UwmHand(WPARAM, LPARAM) { return 0; }
  LRESULT UwmTabToCanvas(WPARAM, LPARAM);
  LRESULT UwmPrint(WPARAM, LPARAM);
  LRESULT UwmPrintPreview(WPARAM, LPARAM);

 private:
  // Attributes, canvas on the document's form, tabs and paper frame.
  void Construct(int frameScrolls);
  // The document as one memory-pack record written beside `path` and put in its place;
  // false, with the old file kept, after the box that names the file.
  bool WriteDocument(const char* path);
  void HandOverEditedValue();
  void SaveThroughParent();
  // The first addressee's name and the address of the next route point.
  AString NextAddressee(PKAddress& address);
  // Steps after the confirmation: the transfer file, the new own address and the new
  // document's frame. The new document, or null when it did not come back whole.
  VDocInfo* PassToNextPoint(PKAddress& next);
  // The new debugging document's frame inside the main window's MDI client.
  void OpenRunNextFrame(VDocInfo* doc);
  DECLARE_RESPONSE_TABLE(VDocView);
};

namespace pk {
// The memory-pack record of the file unpacked into the object; false when the file did
// not read whole (the object then holds what was read, after the data model's box).
PANEKIT_API bool ReadRecordInto(const char* path, AObject& object);
}  // namespace pk
