// Sending one document: along its route, to a chosen addressee, back to the point it came
// from, as copies, to the document server's archive or as a query to it; documents of the
// plain-mail forms go as letters. The document's own send decides the answer: when it
// fails nothing else goes and the stored document stays as it was.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "a_vector.h"
#include "cplace.h"
#include "dbman.h"
#include "dmfile.h"
#include "dochost.h"
#include "docpost.h"
#include "doctexts.h"
#include "postkit.h"
#include "receipt.h"
#include "vdoc.h"
#include "vform.h"
#include "vlink.h"
#include "vlinkcheck.h"
#include "vroute.h"
#include "vservermsg.h"

namespace {

constexpr char kModule[] = "DBSEND.CPP";
enum : int { kLinePassiveMessage = 211, kLineReceipt = 236, kLineCopies = 247 };

constexpr unsigned kStopBox = 16, kYesNo = 4, kYesNoQuestion = 36;
constexpr int kYes = 6;
// The longest addressee text a caller may give: longer ones could name another user.
constexpr size_t kMaxAddresseeText = 12;
constexpr int32_t kCodeSend = 1, kCodeArchive = 2, kCodeQuery = 5;
constexpr int kEnvelopeKind = 2;

// The document server as the mail library describes it: mode 0 none, 1 active, 2 passive.
struct Server {
  bool exists = false;
  int mode = 0;
  // Route sends and returns go through it only in a mode it names; otherwise as envelopes.
  bool Routes() const { return exists && mode != 0; }
};

Server FindServer() {
  Server server;
  PKAddress address;
  DocPost->ServerAddress(address);
  server.exists = address.Count() > 0;
  const AString mode = DocPost->ServerMode();
  server.mode = mode == kServerActive ? 1 : mode == kServerPassive ? 2 : 0;
  return server;
}

// One call of SendDocument.
struct Sending {
  CDBMan& db;
  CDocument* place;
  uint16_t flags;
  const char* text;  // the caller's addressee text, or null
  Server server;
  std::unique_ptr<VDocInfo> document;
  bool copy = false, queryForm = false;
  bool appended = false;  // this call's preparation appended the last history event
};

bool IsMailForm(const VFormInfo* form) {
  return form->Name == kMailForm || form->Name == kMailReceivedForm || form->Name == kMailReplyForm;
}

void StopBox(const char* text, const char* caption) { DocHost->MarkupBox(text, caption, kStopBox); }

// Runs the send event and appends the sender's history event; false when the script refused.
bool Prepare(Sending& s) {
  const int before = s.document->History.Count();
  if (!s.document->PrepareToSend()) return false;
  s.appended = s.document->History.Count() > before;
  return true;
}

int SendServerMessage(VDocInfo* document, PKAddress* to, PKAddress* copies, int32_t code) {
  VServerMsg message(document, to, copies, kCodeSend);
  message.Code = code;
  return DocPost->SendServerMessage(message);
}

int SendEnvelope(Sending& s, const PKAddress& to) {
  AString subject(s.place->Name);
  subject.WinToDos();
  PKEnvelope envelope;
  if (!s.db.PackDocumentEnvelope(envelope, s.document.get(), to, kEnvelopeKind, subject.Val()))
    return 0;
  return DocPost->SendEnvelope(envelope);
}

// A companion of a send that went out: a failure is logged, and the send stands.
void Companion(int sent, int line) {
  if (!sent) DocHost->Warning(line, kModule);
}

// A kind-0 receipt; its route address becomes `to` when it has none or `replace` is set.
void SendReceipt(Sending& s, const PKAddress& to, bool replace) {
  VDocReceipt receipt(*s.document, kReceiptSent);
  if (replace || !receipt.Event.NextAddressees.Count()) receipt.Event.NextAddressees = to;
  Companion(DocPost->SendReceipt(receipt), kLineReceipt);
}

// The sender keeps a sent copy without this call's history event, stored in the place.
uint16_t KeepSentCopy(Sending& s) {
  VDocInfo* document = s.document.get();
  if (!s.queryForm && !s.copy) document->StayReceiptor();
  if (s.appended) document->History.Remove(static_cast<short>(document->History.Count() - 1));
  s.place->ObjectId = static_cast<uint32_t>(s.db.ReplaceObject(
      s.place->Owner->GetStorage(), static_cast<long>(s.place->ObjectId), document));
  s.db.UpdateNodeFromDocument(s.place);
  return kSendRouted;
}

// The addressees the caller or the user names. In a batch they are the batch addressee,
// taken from the text or chosen while it is empty. False when cancelled or none.
bool ChooseAddressees(Sending& s, PKAddress& to, int several) {
  if (s.flags & kSendBatch) {
    PKAddress& batch = s.db.BatchAddress;
    if (!batch.Count()) {
      if (s.text)
        batch = PKAddress(s.text);
      else if (!DocHost->SelectAddress(batch, several))
        return false;
    }
    to = batch;
  } else if (s.text) {
    to = PKAddress(s.text);
  } else if (!DocHost->SelectAddress(to, several)) {
    return false;
  }
  return to.Count() > 0;
}

std::string NameAndAddress(const PKAddress& list, const char* between, const char* after) {
  PKAddressInfo info;
  list.GetInfo(&info, 0);
  return std::string(info.Name.Val()) + between + info.Address.Val() + after;
}

// No answers 0: the user leaves the route.
bool ConfirmOffRoute(Sending& s, const PKAddress& routeAddressee) {
  const std::string text = std::string(kOffRouteStart) + s.document->Name.Val() + kOffRouteMiddle +
                           NameAndAddress(routeAddressee, kOffRouteAddress, kOffRouteEnd);
  return DocHost->MarkupBox(text.c_str(), kOffRouteCaption, kYesNo) == kYes;
}

uint16_t SendAlongRoute(Sending& s) {
  PKAddress to = s.text ? PKAddress(s.text) : PKAddress();
  s.document->GetFirstRouteOrder(to);
  if ((s.flags & kSendChosen) && to.Count() && !s.copy && !ConfirmOffRoute(s, to)) return 0;
  if (((s.flags & kSendChosen) || s.copy || !to.Count()) && !ChooseAddressees(s, to, 0)) return 0;
  DocHost->Pump();
  // Copies follow the route only on a route send, or a batch's.
  const bool routeCopies =
      !s.queryForm && !s.copy && (!(s.flags & kSendChosen) || (s.flags & kSendBatch));
  PKAddress copies;
  if (routeCopies) s.document->GetFirstCopyRouteOrder(copies);

  const bool active = s.server.Routes() && s.server.mode == 1;
  const int sent = active ? SendServerMessage(s.document.get(), &to, &copies, kCodeSend)
                          : SendEnvelope(s, to);
  if (!sent) return 0;
  if (s.server.Routes() && s.server.mode == 2)
    Companion(SendServerMessage(s.document.get(), &to, nullptr, kCodeSend), kLinePassiveMessage);
  if (!s.copy) SendReceipt(s, to, s.flags & kSendChosen);
  if (!active && routeCopies && copies.Count())
    Companion(DocPost->SendCopy(*s.document, copies), kLineCopies);
  return KeepSentCopy(s);
}

uint16_t SendAsMail(Sending& s) {
  PKAddress to;
  if (!ChooseAddressees(s, to, 1)) return 0;
  DocHost->Pump();
  return DocPost->SendPlainMail(*s.document->Form, to) ? kSendMail : 0;
}

uint16_t SendAsCopies(Sending& s) {
  PKAddress to;
  if (s.text)
    to = PKAddress(s.text);
  else if (!DocHost->SelectAddress(to, 1))
    return 0;
  return DocPost->SendCopy(*s.document, to) ? kSendCopied : 0;
}

uint16_t SendToArchive(Sending& s) {
  if (s.server.mode == 0) {
    StopBox(kArchiveNeedsServer, kArchiveCaptionMode);
    return 0;
  }
  PKAddress own = OwnAddress ? *OwnAddress : PKAddress();
  return SendServerMessage(s.document.get(), &own, nullptr, kCodeArchive) ? kSendArchived : 0;
}

uint16_t SendQuery(Sending& s) {
  if (!s.server.exists) {
    StopBox(kQueryNeedsServer, kSendCaption);
    return 0;
  }
  if (!Prepare(s)) return 0;
  return SendServerMessage(s.document.get(), nullptr, nullptr, kCodeQuery) ? kSendQueried : 0;
}

uint16_t Return(Sending& s) {
  if (s.copy || s.queryForm) {
    StopBox((std::string(kNoReturnStart) + (s.copy ? kNoReturnCopy : kNoReturnQuery)).c_str(),
            kReturnCaption);
    return 0;
  }
  if (!Prepare(s)) return 0;
  PKAddress back;
  s.db.FindReturnPoint(s.document.get(), back);
  const std::string name = s.place->Name.Val();
  if (!back.Count()) {
    StopBox((kNoReturnPointStart + name + kNoReturnPointEnd).c_str(), kReturnCaption);
    return 0;
  }
  const std::string ask = kReturnAskStart + name + kReturnAskTo + NameAndAddress(back, "  (", ")");
  if (DocHost->MarkupBox(ask.c_str(), kReturnCaption, kYesNoQuestion) != kYes) return 0;
  if (s.appended) {
    VDocStoryEvent& last = s.document->History[static_cast<short>(s.document->History.Count() - 1)];
    last.NextAddressees = back;
    last.CopyAddressees.Clear();
  }
  const int sent = s.server.Routes() ? SendServerMessage(s.document.get(), &back, nullptr, kCodeSend)
                                     : SendEnvelope(s, back);
  if (!sent) return 0;
  SendReceipt(s, back, true);
  return KeepSentCopy(s);
}

uint16_t Dispatch(Sending& s) {
  if (s.flags & kSendReturn) return Return(s);
  if ((s.flags & kSendCopies) && s.queryForm) {
    StopBox(kCopyOfQuery, kCopyCaption);
    return 0;
  }
  if ((s.flags & kSendArchive) && s.queryForm) {
    StopBox(kArchiveOfQuery, kArchiveCaption);
    return 0;
  }
  if (s.place->Flags & kPlaceQuery) return SendQuery(s);
  if (s.flags & kSendArchive) return SendToArchive(s);
  if (s.flags & kSendCopies) return SendAsCopies(s);
  if (!s.copy && !Prepare(s)) return 0;
  return IsMailForm(s.document->Form) ? SendAsMail(s) : SendAlongRoute(s);
}

// The field of a route point, or null after the box for a missing one when `report`.
VDocElemInfo* PointField(VFormInfo* form, VRoutePoint* point, bool report) {
  VDocElemInfo* field = form->FindElem(point->Ref, 0);
  if (!field && report) {
    char text[512];
    std::snprintf(text, sizeof text, "%s%s", kNoField, point->Ref.Name.Val());
    DocHost->PlainBox(text, kSystemError, 0);
  }
  return field;
}

VRoutePoint* RoutePoint(VFormInfo* form, int i) {
  return static_cast<VRoutePoint*>(form->Route[static_cast<short>(i)]);
}
bool IsPassed(const VRoutePoint* point) { return point->Ref.RefFlags & VElemReference::kPassed; }

// Yes tries the file again, No gives up the send. A document without grants (received, or
// made from a received form) attaches only files of the link folder: others count as missing.
bool LinkedFileOpens(VDocInfo* document, const char* path, bool granted) {
  constexpr unsigned long kNotFound = 2;
  for (;;) {
    const bool allowed = granted || IsLinkFolderFile(path);
    const unsigned long error = allowed ? dmsys::TryOpenDenyWrite(path) : kNotFound;
    if (!error) return true;
    const AString ask = dm::LinkTroubleText(document->Name.Val(), path, error, kLinkAskTail);
    if (DocHost->MarkupBox(ask.Val(), DocHost->Caption(), kYesNoQuestion) != kYes) return false;
  }
}

}  // namespace

uint16_t CDBMan::SendDocument(CDocument* place, uint16_t flags, const char* text) {
  if (text && !*text) text = nullptr;
  if (text && std::strlen(text) > kMaxAddresseeText) return 0;
  Sending s{*this, place, flags, text, FindServer(), nullptr};
  DocHost->Pump();
  s.document.reset(LoadDocument(place, 1));
  s.copy = (s.document->State & kStateCopy) != 0;
  s.queryForm = s.document->Form && (s.document->Form->Flags & kFormQuery);
  const uint16_t result = Dispatch(s);
  // Only a send that went out ends the deadline control.
  if (result) place->Flags &= ~uint32_t(kPlaceUnderControl);
  return result;
}

int CDBMan::PackDocumentEnvelope(PKEnvelope& envelope, VDocInfo* document, const PKAddress& to,
                                 int kind, const char* subject) {
  // Every send overwrites the file: one not written whole must not go.
  const AString path = dm::TempFilePath(kEnvelopeFile);
  AMemPack record;
  document->Pack(&record);
  if (!dm::SaveRecordFile(path.Val(), record)) return 0;
  AVector files(1);
  files.Add(new AString(path));
  ATVector<AString> links(0);
  document->GetLinks(&links);
  const bool granted = document->Form && document->Form->GetScriptGrants() != 0;
  int ready = 1;
  for (int i = 0; i < links.Count() && ready; ++i) {
    const char* link = links[static_cast<short>(i)].Val();
    if (LinkedFileOpens(document, link, granted))
      files.Add(new AString(link));
    else
      ready = 0;
  }
  envelope.Init(files, to, kind, subject);
  return ready;
}

void CDBMan::FindReturnPoint(VDocInfo* document, PKAddress& back) {
  const PKAddress own = OwnAddress ? *OwnAddress : PKAddress();
  for (int i = document->History.Count() - 1; i >= 0; --i) {
    const PKAddress& actor = document->History[static_cast<short>(i)].Actor;
    if (!actor.Contains(&own)) {
      back = actor;
      break;
    }
  }
  VFormInfo* form = document->Form;
  if (!form) return;
  int last = form->Route.Count() - 1;
  while (last >= 0 && !IsPassed(RoutePoint(form, last))) --last;
  if (last < 0) return;
  // The last passed point, when it is the user's, and the user's passed points just before
  // it become pending again.
  for (int i = last; i >= 0; --i) {
    VRoutePoint* point = RoutePoint(form, i);
    if (i < last && !IsPassed(point)) break;
    VDocElemInfo* field = PointField(form, point, i == last);
    if (!field || !field->Address.Contains(&own)) break;
    point->Ref.RefFlags &= uint8_t(~VElemReference::kPassed);
  }
}
