// What the Basic editor and the form check learn of the form: its scripts, a context of
// the canvas, the form's events and the method prototypes shown to the author.
#include "scriptkit.h"
#include "vformwindow.h"

namespace {

const int kFormEvents[] = {2, 3, 5, 6, 7, 8, 9, 10, 61, 4, 1};
const char* const kFormMethods[] = {
    "SetAddress(field, address)", "GetAddress( field )", "GetRoutePointsNumber()",
    "GetRoutePoint( num )", "GetRoutePointAddress( num )", "MarkRoutePoint( num, type )",
    "SetPageName( num, text )", "AddPage( name )", "GetCurrentPage()", "SetTimer( freq )",
    "KillTimer()", "AddElem( elem_type )", "NumPages()", "NumElem()", "InsertPage( num )",
    "InsertPage( num, name )", "DeletePage( num )", "AddElem( type, num )",
    "SetTimeOut( field, num, days, absolute )", "SetDocumentName( name )", "GetDocumentName()",
    "GetStartTime()", "GetLastModifyTime()", "GetReceiveTime()", "IsModified()",
    "GetCurrentRP()", "GetCurrentDeadLine()", "GetRPTimeOut( num )", "GetHWND()",
    "GetClientHDC()", "GetPageWidth( PageNum )", "GetPageHeight( PageNum )",
    "SetPageWidth( PageNum, Width )", "SetPageHeight( PageNum, Height )", "GetFormName()",
    "GetFormAuthor()", "GetHistoryCount()", "GetHistory( Num )", "GetDeadLinePer( Address )",
    "GetLastDeadLine()"};

}  // namespace

void VFormWindow::FillVESRef(VESRef* ref) {
  if (!ref) return;
  ref->Scripts = &Form->Scripts;
  ref->SetContext(CreateContext());
  for (int id : kFormEvents) ref->Events.Add(id);
  for (const char* m : kFormMethods) ref->Methods.Add(new AString(m));
  ref->Properties.Add(new AString(""));
}
