/*
 * Moves mail between documents and envelopes: forms and documents go out as file lists, and a
 * received envelope is turned into a filled form. Sends first write a temporary file, then put it
 * at the head of the file list, add linked files and finish in SendFiles. Received and new
 * documents first load a system form, since that replaces the form's contents, and then set its
 * fields by name. Texts are in code page 1251 inside forms and in the DOS code page inside
 * envelopes, so each direction converts on the way through. OwnAddress is shared state, checked
 * for null before each use.
 */
#include "vmail.h"

#include <cstdio>
#include <memory>
#include <string>

#include "a_file16.h"
#include "dmfile.h"
#include "platform.h"
#include "vdoc.h"
#include "vform.h"
#include "vglobal.h"
#include "vlink.h"
#include "vlinkcheck.h"
#include "vlinkfile.h"

namespace {

// "Ответ на: \"", "Письмо", "%lu байт"
const char kReplyPrefix[] = "\xCE\xF2\xE2\xE5\xF2 \xED\xE0: \"";
const char kLetterName[] = "\xCF\xE8\xF1\xFC\xEC\xEE";
const char kSizeFormat[] = "%lu \xE1\xE0\xE9\xF2";

constexpr unsigned kFieldBuffer = 65535;
// Seconds from 1 January 1901 to 1 January 1970.
constexpr uint32_t kSeconds1901To1970 = 2177452800u;
// Where received attachments go, and how they are laid out there.
constexpr int kAttachmentPage = 1;
constexpr int kCellWidth = 80, kCellHeight = 70, kRowWidth = 520, kTop = 50;
constexpr int kLinkWidth = 80, kLinkHeight = 60;

std::string FieldText(VFormInfo* form, const char* name) {
  VDocElemInfo* field = form ? form->FindElem(name, 0) : nullptr;
  if (!field) return std::string();
  std::unique_ptr<char[]> text(new char[kFieldBuffer + 1]);
  // A field kind that keeps the base GetStringValue writes nothing, so the terminator set here
  // makes it read as empty text.
  text[0] = 0;
  field->GetStringValue(text.get(), kFieldBuffer + 1);
  return text.get();
}

void SetText(VFormInfo* form, const char* name, const char* text) {
  if (VDocElemInfo* field = form ? form->FindElem(name, 0) : nullptr) field->SetTextValue(text);
}

// Replaces the form's contents by a system form; a missing or unreadable file leaves it.
void LoadSystemForm(VFormInfo* form, const char* name) {
  VGlobal* settings = GETGLOBAL();
  if (!form || !settings) return;
  // Folder and name are joined without adding a separator, so SystemFormsPath has to end with one.
  AString path(settings->SystemFormsPath);
  path += name;
  AMemPack record;
  if (dm::LoadRecordFile(path.Val(), record)) form->UnPack(&record);
}

// Day, month, year, hour and minute of a stamp as the sender wrote it.
std::string StampText(long unixSeconds) {
  // The sum is taken in unsigned 32 bits. Stamp 0 becomes 2177452800 seconds, which is 25202 whole
  // days after the reference date, 1 January 1970.
  const uint32_t seconds = static_cast<uint32_t>(unixSeconds) + kSeconds1901To1970;
  const TBorlandDate date(
      TBorlandDate::DayNumber{TBorlandTime::RefDate.JulianDay() + seconds / 86400});
  const TBorlandTime time(seconds);
  char text[64];
  // The GMT accessors apply no local zone shift, which keeps the hour in step with the day counted
  // from the same unshifted seconds.
  std::snprintf(text, sizeof text, "%02d/%02d/%d, %2d:%02d", date.DayOfMonth(), date.Month(),
                date.Year(), time.HourGMT(), time.MinuteGMT());
  return text;
}

// The whole body of a received "q7mail.txt", up to a text's limit, in code page 1251.
AString ReadLetterBody(const char* path) {
  AString body;
  AFile16 file(path, 0);
  if (file.Open() != AFile16::kOk) return body;
  std::unique_ptr<char[]> bytes(new char[kLetterLimit + 1]);
  const long read = file.Get(bytes.get(), kLetterLimit);
  // The file holds no terminator, hence the extra byte in the buffer. A read that returns zero or
  // a negative count ends the text at index 0.
  bytes[read > 0 ? read : 0] = 0;
  body = bytes.get();
  body.DosToWin();
  return body;
}

void AddAttachment(VFormInfo* form, const char* copy) {
  while (form->PageCount() <= kAttachmentPage) form->AddNewPage();
  VFormPage* page = form->Page(kAttachmentPage);
  // The count includes fields the form already has on this page, so the new link takes the next
  // free cell number.
  const int n = page->ElemCount();
  const int x = (n * kCellWidth) % kRowWidth;
  // The division drops its remainder before the multiplication, which turns a running offset into
  // a row. For n = 7 the offset is 560, so x is 40 and y is 1 * 70 + 50 = 120; for n = 6 they are
  // 480 and 50.
  const int y = (n * kCellWidth) / kRowWidth * kCellHeight + kTop;
  auto* link = new VLinkedFileInfo(VPoint(x, y), VPoint(x + kLinkWidth, y + kLinkHeight));
  link->Path = copy;
  form->CreateUniqueName(link->Name, kElemLink);
  // The page owns the link once Add succeeds; until then it belongs to this function, which
  // deletes it on failure.
  if (page->Elements.Add(link) != kVectorOk) delete link;
}

int SendFiles(AVector& files, const PKAddress& to, int kind, const char* subject) {
  PKEnvelope envelope(files, to, kind, subject);
  return envelope.Send() ? 1 : 0;
}

// A document as "kd_send.tmp" with its linked files, under its name in the DOS code page.
int SendDocumentFile(VDocInfo& document, const PKAddress& to) {
  if (!document.IsValid() || !document.Form || !document.Form->IsValid()) return 0;
  const AString path = dm::TempFilePath(kDocumentFile);
  AMemPack record;
  document.Pack(&record);
  if (!dm::SaveRecordFile(path.Val(), record)) return 0;
  AVector files(1);
  // The packed record goes in first and the linked files follow it, the order the envelope kind 2
  // expects.
  files.Add(new AString(path));
  ATVector<AString> links(0);
  document.GetLinks(&links);
  for (int i = 0; i < links.Count(); ++i) files.Add(new AString(links[static_cast<short>(i)]));
  // Only this copy is converted, so the document keeps its name in code page 1251.
  AString subject(document.Name);
  subject.WinToDos();
  return SendFiles(files, to, 2, subject.Val());
}

// A plain letter: the body as "q7mail.txt", then `attachments`.
int SendLetter(const PKAddress& to, const AString& body, const AString& subject,
               AVector& files) {
  const AString path = dm::TempFilePath(kLetterFile);
  if (!dm::WriteWholeFile(path.Val(), body.Val(), body.Len())) return 0;
  auto* letter = new AString(path);
  // The body file goes in front of attachments already listed. When Insert fails the vector has
  // not taken the string, so it is deleted here.
  if (files.Insert(0, letter) != kVectorOk) {
    delete letter;
    return 0;
  }
  return SendFiles(files, to, 1, subject.Val());
}

}  // namespace

extern "C" int ISMAILFORM(VFormInfo*) { return 1; }

extern "C" int SENDASEASYMAIL(VFormInfo* form, PKAddress* to) {
  if (!form || !to || to->Count() == 0) return 0;
  AString subject(FieldText(form, "Subject").c_str());
  AString body(FieldText(form, "Message").c_str());
  subject.WinToDos();
  body.WinToDos();
  AVector files(1);
  ATVector<AString> links(0);
  form->GetLinks(&links);
  // Runs before the body file is written, so a refused link ends the call with nothing sent.
  if (!dm::CheckLinkedFiles(links, form->Name.Val(), files)) return 0;
  return SendLetter(*to, body, subject, files);
}

extern "C" void CREATEMAILDOCUMENT(VDocInfo* document, PKEnvelope& envelope) {
  if (!document) return;
  if (!document->Form) document->Form = new VFormInfo;
  VFormInfo* form = document->Form;
  form->Document = document;
  AString subject(envelope.Subject);
  subject.DosToWin();
  AVector files(1);
  envelope.GetFiles(&files);
  LoadSystemForm(form, kReceivedLetterForm);
  while (form->PageCount() <= kAttachmentPage) form->AddNewPage();

  // Tells an empty body file from none at all: the first clears "Message", the second leaves what
  // the loaded form had there.
  bool haveBody = false;
  AString body;
  for (int i = 0; i < files.Count(); ++i) {
    auto* file = dynamic_cast<AString*>(files[static_cast<short>(i)]);
    if (!file) continue;
    // Upper case is for the comparison only; the file is opened by its path as received. If
    // several paths match, the last body read is kept.
    AString upper(*file);
    upper.Upper();
    if (upper.Contains("Q7MAIL.TXT")) {
      body = ReadLetterBody(file->Val());
      haveBody = true;
      continue;
    }
    char copy[kLinkPathSize];
    // A refused file is passed over and the remaining ones are still handled.
    if (RECEIVELINK(copy, file->Val())) AddAttachment(form, copy);
  }

  SetText(form, "Subject", subject.Val());
  document->Name = subject;
  if (haveBody) SetText(form, "Message", body.Val());
  char size[64];
  // Narrowing to uint32_t first prevents sign extension where long has 64 bits; the outer cast
  // matches %lu.
  std::snprintf(size, sizeof size, kSizeFormat, static_cast<unsigned long>(
                                                    static_cast<uint32_t>(envelope.Size)));
  SetText(form, "Size", size);
  SetText(form, "Sender", envelope.Sender.Val());
  // The letter's writer is its creator, so that a reply goes back to the sender.
  document->Creator = envelope.Sender;
  SetText(form, "SendTime", StampText(envelope.GetSendTime()).c_str());

  auto* event = new VDocStoryEvent;
  event->Kind = kEventSentOn;
  // The event is received at the sending time, while its deadline and event time both lie 60
  // seconds later.
  const uint32_t sent = static_cast<uint32_t>(envelope.GetSendTime()) + kSeconds1901To1970;
  event->ReceiveTime.SetTime(TBorlandTime(sent));
  event->Deadline.SetTime(TBorlandTime(sent + 60));
  event->EventTime.SetTime(TBorlandTime(sent + 60));
  event->Actor = PKAddress(envelope.Sender.Val());
  if (OwnAddress) event->NextAddressees = *OwnAddress;
  if (document->History.Add(event) != kVectorOk) delete event;
}

extern "C" VDocInfo* CREATEREPLY(VDocInfo* letter) {
  auto* reply = new VDocInfo;
  LoadSystemForm(reply->Form, kReplyForm);
  // Without a letter the caller still gets a reply, with the system form loaded and no fields
  // filled.
  if (!letter) return reply;
  std::unique_ptr<char[]> text(new char[kFieldBuffer]);
  // All questions share one buffer, so each answer is copied into a string before the next call
  // overwrites it.
  auto ask = [&](const char* name) {
    letter->GetFieldByName(name, text.get(), kFieldBuffer - 1);
    return std::string(text.get());
  };
  // The prefix ends with an opening quote, so a letter called Hello gives the prefix, Hello and a
  // closing quote.
  const std::string subject = kReplyPrefix + ask("Subject") + "\"";
  const std::string message = ask("Message");
  std::string from = ask(kCaptionFrom);
  // A lone dash in this field is replaced by the name in the first entry of OwnAddress.
  if (from == "-") {
    PKAddressInfo own;
    if (OwnAddress) OwnAddress->GetInfo(&own, 0);
    from = own.Name.Val();
  }
  const std::string sent = ask(kCaptionCreated);
  VFormInfo* form = reply->Form;
  SetText(form, "Subject", subject.c_str());
  reply->Name = subject.c_str();
  SetText(form, "Message", message.c_str());
  SetText(form, "Sender", from.c_str());
  SetText(form, "SendTime", sent.c_str());
  // For a received letter, Creator holds the envelope's sender, put there by CREATEMAILDOCUMENT,
  // so the reply is addressed to that sender.
  if (VDocElemInfo* fiction = form ? form->FindElem("fiction", 0) : nullptr)
    fiction->Address = PKAddress(letter->Creator.Val());
  return reply;
}

extern "C" VDocInfo* CREATENEWMAILMESSAGE() {
  auto* letter = new VDocInfo;
  LoadSystemForm(letter->Form, kNewLetterForm);
  letter->Name = kLetterName;
  return letter;
}

extern "C" int SENDMESSAGE(AString& to, AString& body, AString& subject) {
  const PKAddress address(to.Val());
  // Conversion comes before the address check, so the caller's strings are changed even when the
  // answer is 0.
  body.WinToDos();
  subject.WinToDos();
  if (address.Count() == 0) return 0;
  AVector files(1);
  return SendLetter(address, body, subject, files);
}

extern "C" int SENDCOPYOFDOCUMENT(VDocInfo* document, PKAddress& to) {
  if (!document || !document->IsValid()) return 0;
  AMemPack pack;
  document->Pack(&pack);
  // Packing and unpacking gives an independent document, so StayCopy changes the copy and leaves
  // the caller's document alone. The copy's validity is checked because unpacking can fail.
  VDocInfo copy;
  copy.UnPack(&pack);
  if (!copy.IsValid()) return 0;
  copy.StayCopy();
  return SendDocumentFile(copy, to);
}

extern "C" int SENDDOCUMENTTO(VDocInfo* document, PKAddress* to) {
  if (!document || !to) return 0;
  return SendDocumentFile(*document, *to);
}
