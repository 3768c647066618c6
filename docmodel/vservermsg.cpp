/*
 * Mails and reads back two kinds of message: a document with its addresses, and a command with its
 * files. Each is packed into a record file that goes first in the envelope with the attached files
 * behind it, and the loading side relies on that order. Loading unpacks the first file before it
 * takes copies of the others. If that fails, what was loaded so far is dropped.
 */
#include "vservermsg.h"

#include <memory>

#include "dmfile.h"
#include "dmstream.h"
#include "vdoc.h"
#include "vform.h"
#include "vlink.h"
#include "vlinkcheck.h"
#include "vreceive.h"

namespace {

// "Реплика серверу"
const char kServerSubject[] = "\xD0\xE5\xEF\xEB\xE8\xEA\xE0 \xF1\xE5\xF0\xE2\xE5\xF0\xF3";

PKAddress OwnCopy() { return OwnAddress ? *OwnAddress : PKAddress(); }

// Writes the low byte first whatever the machine's own order: 1 becomes the bytes 1, 0, 0, 0.
void Write32(APack* pack, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  pack->Write(b, 4);
}

// The envelope's files (AString*, owned by `files`); false when there is none.
bool ListFiles(PKEnvelope* envelope, AVector& files) {
  if (!envelope) return false;
  envelope->GetFiles(&files);
  return files.Count() > 0 && dynamic_cast<AString*>(files[0]) != nullptr;
}

// The text belongs to the string inside `files` and must not outlive it. Null stands for an index
// past the end or an entry that is no string.
const char* FileAt(AVector& files, int i) {
  auto* path = i < files.Count() ? dynamic_cast<AString*>(files[static_cast<short>(i)]) : nullptr;
  return path ? path->Val() : nullptr;
}

}  // namespace

// --- The server message

VServerMsg::VServerMsg() : Document(nullptr), Code(1), Reserved(0) {}

VServerMsg::VServerMsg(VDocInfo* document, PKAddress* addressees, PKAddress* copyAddressees,
                       long code)
    : Document(nullptr), Sender(OwnCopy()), Code(static_cast<int32_t>(code)), Reserved(0) {
  if (document) {
    // The copy is made by packing and unpacking, so it holds what the document's stream carries
    // and shares nothing through the record.
    AMemPack pack;
    document->Pack(&pack);
    Document = new VDocInfo;
    Document->UnPack(&pack);
  }
  if (addressees) Addressees = *addressees;
  if (copyAddressees) CopyAddressees = *copyAddressees;
}

VServerMsg::~VServerMsg() { delete Document; }

void VServerMsg::Pack(APack* pack) const {
  if (!pack) return;
  if (Document) {
    Document->Pack(pack);
  } else {
    // An empty document keeps the layout: the addresses and codes are found only after a document
    // in the stream.
    VDocInfo empty;
    empty.Pack(pack);
  }
  Sender.Pack(pack);
  Addressees.Pack(pack);
  CopyAddressees.Pack(pack);
  Write32(pack, Code);
  Write32(pack, Reserved);
}

void VServerMsg::UnPack(APack* pack) {
  if (!Document || !pack) {
    SetValid(0);
    return;
  }
  Document->UnPack(pack);
  bool ok = Document->IsValid() != 0;
  PKAddress* lists[] = {&Sender, &Addressees, &CopyAddressees};
  // Reads in the order Pack writes and stops at the first damaged part. Code and Reserved change
  // only when both were read, while the document and the addresses are read in place.
  for (PKAddress* list : lists) {
    if (!ok) break;
    list->UnPack(pack);
    ok = list->IsValid() != 0;
  }
  uint32_t code = 0, reserved = 0;
  ok = ok && dm::Read32(pack, code) && dm::Read32(pack, reserved);
  if (ok) {
    Code = static_cast<int32_t>(code);
    Reserved = static_cast<int32_t>(reserved);
  }
  SetValid(ok);
}

int VServerMsg::Send() {
  PKAddress server;
  GetServerAddress(&server);
  if (server.Count() == 0) return 0;
  return SendTo(&server);
}

int VServerMsg::SendTo(PKAddress* to) {
  if (!to || !Document || !Document->IsValid()) return 0;
  const AString path = dm::TempFilePath(kServerMsgFile);
  AMemPack record;
  Pack(&record);
  if (!dm::SaveRecordFile(path.Val(), record)) return 0;
  AVector files(1);
  // The message file has to be entry 0 before CheckLinkedFiles gets the list: the receiver matches
  // link i with file i + 1.
  files.Add(new AString(path));
  ATVector<AString> links(0);
  Document->GetLinks(&links);
  if (!dm::CheckLinkedFiles(links, Document->Name.Val(), files)) return 0;
  AString subject(kServerSubject);
  subject.WinToDos();
  PKEnvelope envelope(files, *to, 2, subject.Val());
  return envelope.Send() ? 1 : 0;
}

int VServerMsg::LoadFromFile(PKEnvelope* envelope) {
  AVector files(1);
  if (!ListFiles(envelope, files)) return 0;
  AString first(FileAt(files, 0));
  // The entry is a full path in whatever case it arrived, so the capital name is looked for inside
  // the capitalised path.
  first.Upper();
  if (!first.Contains(kServerMsgFile)) return 0;
  delete Document;
  // UnPack reads into an existing document and refuses to work without one.
  Document = new VDocInfo;
  bool ok = false;
  try {
    AMemPack record;
    if (dm::LoadRecordFile(FileAt(files, 0), record)) {
      UnPack(&record);
      ok = IsValid() != 0;
    }
    if (ok) {
      // The links are replaced before AfterReceive, so that step already meets the local paths.
      // Anything thrown on the way counts as a refusal.
      RECEIVEFORMLINKS(Document->Form, &files);
      Document->KillRouteOrder(Addressees);
      ok = Document->AfterReceive() != 0;
    }
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    delete Document;
    Document = nullptr;
    Sender.Clear();
    Addressees.Clear();
    CopyAddressees.Clear();
  }
  return ok ? 1 : 0;
}

// --- The command

VClientServerCommand::VClientServerCommand() : Address(OwnCopy()), Files(1), received_(1) {}

VClientServerCommand::~VClientServerCommand() { ForgetReceived(); }

void VClientServerCommand::ForgetReceived() {
  for (int i = 0; i < received_.Count(); ++i) REMOVELINK(received_[static_cast<short>(i)].Val());
  received_.RemoveAll();
}

void VClientServerCommand::AddFile(const char* path) {
  auto* copy = new AString(path ? path : "");
  // A vector that refuses the string does not take it over, so it is freed here.
  if (Files.Add(copy) != kVectorOk) delete copy;
}

int VClientServerCommand::SendTo(PKAddress& to) {
  const AString path = dm::TempFilePath(kCommandFile);
  AMemPack record;
  Command.Pack(&record);
  if (!dm::SaveRecordFile(path.Val(), record)) return 0;
  // The command file joins Files just for the sending and is taken out again whatever Send
  // answers.
  auto* front = new AString(path);
  if (Files.Insert(0, front) != kVectorOk) {
    delete front;
    return 0;
  }
  PKEnvelope envelope(Files, to, 2, nullptr);
  const int sent = envelope.Send();
  Files.Remove(static_cast<short>(0));
  return sent ? 1 : 0;
}

int VClientServerCommand::LoadFromFile(PKEnvelope* envelope) {
  ForgetReceived();
  Files.RemoveAll();
  if (envelope) Address = PKAddress(envelope->Sender.Val());
  AVector files(1);
  bool ok = ListFiles(envelope, files);
  try {
    AMemPack record;
    AString command;
    ok = ok && dm::LoadRecordFile(FileAt(files, 0), record) && dm::ReadString(&record, command);
    if (ok) Command = command;
    for (int i = 1; ok && i < files.Count(); ++i) {
      char copy[kLinkPathSize];
      const char* file = FileAt(files, i);
      const bool taken = file && RECEIVELINK(copy, file);
      // A refused file still gets an empty entry, so envelope file i stays at Files position i -
      // 1.
      AddFile(taken ? copy : "");
      // Kept apart from Files so that ForgetReceived deletes the copies made here and not files
      // named through AddFile.
      if (taken) received_.Add(new AString(copy));
    }
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    ForgetReceived();
    Files.RemoveAll();
    Command = kInvalidCommand;
  }
  return ok ? 1 : 0;
}
