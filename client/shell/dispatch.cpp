/*
 * Takes one received envelope, finds out its kind and puts the content where it belongs. Dispatch
 * wraps the envelope, ClassifyFiles picks the kind, and one reader per kind loads the files, hands
 * the result to the host and reports back. An answer of 0 tells the mail library that the content
 * could not be kept, while unreadable content is answered with 1 and dropped. Documents and
 * letters stay owned here and are deleted after the host has seen them, whereas a receipt passes
 * to the host. Forms and documents lose their script grants before they are placed or stored.
 */
#include "dispatch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "a_file16.h"
#include "addrupdate.h"
#include "dmfile.h"
#include "envkind.h"
#include "formstore.h"
#include "kev.h"
#include "mailtexts.h"
#include "plainname.h"
#include "postkit.h"
#include "receipt.h"
#include "troublelog.h"
#include "vdoc.h"
#include "vform.h"
#include "vglobal.h"
#include "vmail.h"
#include "vreceive.h"
#include "vservermsg.h"

int16_t FormsReceived = 0;
AString LastFormName;

namespace {

constexpr char kModule[] = "VIEWMAN.CPP";
constexpr char kNewAddressBook[] = "NEW ADDRESS BOOK";
constexpr char kNewKev[] = "NEW KEV";
constexpr char kNewFormPattern[] = "new?????.frm";

struct Envelope {
  const EmEnvelope* raw;
  PKEnvelope wrapper;
  AVector files;  // AString* full paths, owned
  std::string first;  // the first file's path (its kind was told in capitals)

  // The raw envelope is only borrowed and must outlive this object. The path stays empty when
  // there are no files, so readers test it through FileThere before use.
  explicit Envelope(const EmEnvelope* e) : raw(e), wrapper(e) {
    wrapper.GetFiles(&files);
    if (files.Count())
      if (const auto* path = dynamic_cast<const AString*>(files[0])) first = path->Val();
  }
};

std::string RootPath() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->RootPath.Val() : "";
}

void Ident(const EmEnvelope* envelope, char (&out)[6]) {
  AString id = GetEnvelopeId(envelope);
  // Zeroed first because a short identifier fills only part of the array: "AB12" leaves two zero
  // bytes, while "ABCDEFGH" is cut to "ABCDEF" with no terminator.
  std::memset(out, 0, sizeof out);
  std::memcpy(out, id.Val(), std::min<size_t>(sizeof out, std::strlen(id.Val())));
}

// The box of kind -1: unknown or unreadable content, which is dropped.
DispatchResult UnknownContent(DispatchHost& host, int kind) {
  host.Box(kTextUnknownFormat, kCaptionReceiving, 0);
  return DispatchResult{kind, 1, false};
}

// The file names the envelope carries after the command's own file.
bool PlainNames(const AVector& files) {
  // Index 0 is the command's own file, so the check starts at 1. One name that fails refuses the
  // whole set.
  for (int i = 1; i < files.Count(); ++i) {
    const auto* path = dynamic_cast<const AString*>(files[static_cast<short>(i)]);
    if (!path || !arc::PlainName(LastComponent(path->Val()))) return false;
  }
  // An envelope with nothing but the command file carries no address book and is refused too.
  return files.Count() > 1;
}

// Three outcomes matter to the caller: Installed sets kept, Refused answers 1 so that the envelope
// is finished with, and Failed answers 0.
DispatchResult UpdateAddressBook(VClientServerCommand& command, const AVector& carried,
                                 DispatchHost& host) {
  DispatchResult result{kEnvCommand, 1, false};
  host.Box(kTextAddrBookComing, nullptr, 0);
  std::vector<std::string> files;
  bool received = true;  // a copy into the link folder failed when an entry is empty
  for (int i = 0; i < command.Files.Count(); ++i) {
    files.push_back(command.Files[static_cast<short>(i)].Val());
    // Once false it stays false, so a single empty entry marks the whole set as incomplete.
    received = received && !files.back().empty();
  }
  AddrBookUpdate update = AddrBookUpdate::Refused;
  // The names are judged before the copies: a set with both a bad name and an empty entry counts
  // as Refused, not Failed.
  if (!PlainNames(carried)) {
    update = AddrBookUpdate::Refused;
  } else if (!received) {
    update = AddrBookUpdate::Failed;
  } else {
    const std::string root = RootPath();
    host.GaugeOpen(kTextAddrBookGauge, static_cast<int>(files.size()));
    update = InstallAddressBook(root, files, [&host] { host.GaugeStep(); });
    if (update == AddrBookUpdate::Installed) {
      std::string book = root + kAddrBookFolder + "\\" + kAddrBookFile;
      // Files installed on disk are not enough. If the host cannot load the new book, the update
      // turns into Failed and the answer becomes 0.
      if (host.ReloadAddressBook(book.c_str())) result.kept = true;
      else update = AddrBookUpdate::Failed;
    }
    host.GaugeClose();
  }
  if (update != AddrBookUpdate::Installed) {
    host.Box(kTextDirectoryFailed, kCaptionError, 0x10);
    if (update == AddrBookUpdate::Failed) result.answer = 0;
  }
  return result;
}

DispatchResult UpdateDirectory(VClientServerCommand& command, DispatchHost& host) {
  VGlobal* settings = GETGLOBAL();
  const char* file = command.Files.Count() ? command.Files[0].Val() : "";
  // The tests run left to right, so the settings are known to exist before their path is read. Any
  // non-zero result of ApplyKevUpdate counts as failure, yet the answer below is 1 either way.
  if (!settings || !*file || ApplyKevUpdate(file, settings->KevStoragePath.Val()) != 0) {
    host.Box(kTextDirectoryFailed, kCaptionError, 0x10);
  } else {
    host.DirectoryUpdated();
    host.Box(kTextDirectoryUpdated, kCaptionAttention, 0);
  }
  return DispatchResult{kEnvCommand, 1, false};
}

DispatchResult ReadCommand(Envelope& e, DispatchHost& host) {
  VClientServerCommand command;
  command.LoadFromFile(&e.wrapper);
  if (command.Command == kNewAddressBook) return UpdateAddressBook(command, e.files, host);
  if (command.Command == kNewKev) return UpdateDirectory(command, host);
  // A command with another name is answered with 1 and has no effect.
  return DispatchResult{kEnvCommand, 1, false};
}

// Takes the actor of the last history entry as the sender; a document without history gives an
// empty string.
AString SenderOf(VDocInfo& document) {
  if (!document.History.Count()) return AString();
  PKAddressInfo info;
  document.History[static_cast<short>(document.History.Count() - 1)].Actor.GetInfo(&info, 0);
  return info.Address;
}

DispatchResult ReadDocument(Envelope& e, DispatchHost& host) {
  if (!host.FileThere(e.first.c_str())) return DispatchResult{kEnvDocument, 0, false};
  std::unique_ptr<VDocInfo> document(RECEIVEDOCUMENT(&e.files));
  if (!document || !document->Form) return UnknownContent(host, kEnvDocument);
  document->Form->SetScriptGrants(0);  // it arrived by mail
  if (OwnAddress) document->KillRouteOrder(*OwnAddress);
  // A document that declines here is dropped without a box, and the answer is still 1.
  if (!document->AfterReceive()) return DispatchResult{kEnvDocument, 1, false};
  KDReceivedDocument record{document.get(), {}, SenderOf(*document)};
  Ident(e.raw, record.ident);
  // Placement comes before the receipt, so no receipt goes out for a document the tree window did
  // not take.
  if (!host.PlaceDocument(0, record)) return DispatchResult{kEnvDocument, 0, false};
  // Both flags must be clear: neither a query form nor a document in the copy state sends a
  // receipt.
  if (!(document->Form->Flags & kFormQuery) && !(document->State & kStateCopy))
    host.SendReceipt(*document);
  return DispatchResult{kEnvDocument, 1, true};
}

// The form of a received form file; null when the file holds no valid form.
std::unique_ptr<VFormInfo> FormOfFile(const char* path) {
  AMemPack record;
  if (!dm::LoadRecordFile(path, record)) return nullptr;
  auto form = std::make_unique<VFormInfo>();
  form->UnPack(&record);
  if (!form->IsValid()) return nullptr;
  return form;
}

DispatchResult ReadForm(Envelope& e, DispatchHost& host) {
  if (!host.FileThere(e.first.c_str())) return DispatchResult{kEnvForm, 0, false};
  std::unique_ptr<VFormInfo> form = FormOfFile(e.first.c_str());
  if (!form) return UnknownContent(host, kEnvForm);
  RECEIVEFORMLINKS(form.get(), &e.files);
  form->SetScriptGrants(0);  // it arrived by mail
  VGlobal* settings = GETGLOBAL();
  std::string templates = settings ? settings->TemplatePath.Val() : "";
  // Joined without a separator, so the template path has to end with one.
  std::string spare = templates + kNewFormPattern;
  // The call works on the string's own buffer, so the name found must fit the pattern's length. It
  // runs before the library is touched, so a fallback name is ready if storing fails.
  if (!AFile16::GetUniqueFile(spare.data())) {
    host.Box(kTextFormFailed, kCaptionAttention, 0);
    InternalLogicWarning("Can't find unique file name", 1342, kModule);
    return DispatchResult{kEnvForm, 0, false};
  }
  // Looked for again just before the file is rewritten; if it has gone by now, nothing is stored.
  if (!host.FileThere(e.first.c_str())) return DispatchResult{kEnvForm, 0, false};
  AMemPack packed;
  form->Pack(&packed);
  // Writes the form back over the received file, so the file handed to FormReceived already holds
  // the links and the cleared script grants.
  dm::SaveRecordFile(e.first.c_str(), packed);
  std::string library = templates + kFormLibraryName;
  if (!StoreReceivedForm(form.get(), library.c_str(), kFormStorageName)) {
    // Kept where the user can find it; the mail library keeps its copy for the next check.
    dm::SaveRecordFile(spare.c_str(), packed);
    host.Box(kTextFormFailed, kCaptionAttention, 0);
    return DispatchResult{kEnvForm, 0, false};
  }
  host.FormReceived(form->Name.Val(), e.first.c_str());
  // Reached only after the library took the form, so failed forms are not counted and do not
  // change the last name.
  ++FormsReceived;
  LastFormName = form->Name;
  return DispatchResult{kEnvForm, 1, true};
}

DispatchResult ReadReceipt(Envelope& e, DispatchHost& host) {
  if (!host.FileThere(e.first.c_str())) return DispatchResult{kEnvReceipt, 0, false};
  auto receipt = std::make_unique<VDocReceipt>();
  AMemPack record;
  if (!dm::LoadRecordFile(e.first.c_str(), record)) return UnknownContent(host, kEnvReceipt);
  receipt->UnPack(&record);
  if (!receipt->IsValid()) return UnknownContent(host, kEnvReceipt);
  // Ownership leaves with release, before the answer is known. The receipt must not be touched
  // here afterwards, even when the host answers 0.
  if (!host.PlaceReceipt(receipt.release())) return DispatchResult{kEnvReceipt, 0, false};
  return DispatchResult{kEnvReceipt, 1, true};
}

// The document is built from the envelope itself, so there is no file check, and the sender comes
// from the envelope instead of a history. No receipt is sent.
DispatchResult ReadLetter(Envelope& e, DispatchHost& host) {
  auto document = std::make_unique<VDocInfo>();
  CREATEMAILDOCUMENT(document.get(), e.wrapper);
  document->Form->SetScriptGrants(0);
  KDReceivedDocument record{document.get(), {}, e.wrapper.Sender};
  Ident(e.raw, record.ident);
  if (!host.PlaceDocument(1, record)) return DispatchResult{kEnvLetter, 0, false};
  return DispatchResult{kEnvLetter, 1, true};
}

}  // namespace

DispatchResult Dispatch(const EmEnvelope* envelope, DispatchHost& host) {
  // The default result stands for a null envelope: kind 0, answer 1, nothing kept.
  if (!envelope) return DispatchResult{};
  Envelope e(envelope);
  const int kind = ClassifyFiles(IsPlainMail(envelope) != 0, e.files);
  switch (kind) {
    case kEnvCommand: return ReadCommand(e, host);
    case kEnvClientItem:
    // These two kinds are not read here; they are answered as done, without a box.
    case kEnvServerMessage: return DispatchResult{kind, 1, false};
    case kEnvDocument: return ReadDocument(e, host);
    case kEnvForm: return ReadForm(e, host);
    case kEnvReceipt: return ReadReceipt(e, host);
    case kEnvLetter: return ReadLetter(e, host);
    default: return UnknownContent(host, kEnvUnknown);
  }
}
