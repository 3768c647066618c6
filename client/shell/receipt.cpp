/*
 * Builds a receipt from a document, packs it and mails it as the one file of an envelope. The
 * empty constructor serves the receiving side, which fills the receipt through UnPack and must
 * then check its validity. Pack and UnPack keep one order, identifier before event, so a change to
 * one needs the same change to the other.
 */
#include "receipt.h"

#include <string>

#include "a_file16.h"
#include "a_pack.h"
#include "vglobal.h"

VDocReceipt::VDocReceipt() {
  Event.ReceiveTime = ATime(0);
  Event.Deadline = ATime(0);
  Event.EventTime = ATime(0);
}

VDocReceipt::VDocReceipt(VDocInfo& document, int kind) : Ident(document.Id) {
  Event.ReceiveTime = document.ReceiveTime;
  if (OwnAddress) Event.Actor = *OwnAddress;
  if (kind == kReceiptSent) {
    Event.EventTime = ATime();
    ATime limit = document.CurrentTimeout();
    // A document whose limit is zero gets the event's own time as its deadline.
    Event.Deadline = limit.Seconds() ? limit : Event.EventTime;
    document.GetFirstRouteOrder(Event.NextAddressees);
    document.GetFirstCopyRouteOrder(Event.CopyAddressees);
    Event.Kind = kEventSentOn;
  } else {
    Event.Deadline = ATime(0);
    Event.EventTime = ATime(0);
    Event.Kind = kEventReached;
  }
  for (int i = 0; i < document.History.Count(); ++i)
    PKAddress::Add(document.History[static_cast<short>(i)].Actor);
}

void VDocReceipt::Pack(APack* pack) const {
  Ident.Pack(pack);
  Event.Pack(pack);
}

void VDocReceipt::UnPack(APack* pack) {
  // The identifier's words are read whole first: a short stream reads nothing of them.
  unsigned char words[AUniqueIdent::kWords * 4];
  if (!pack || !pack->IsValid() || !pack->Read(words, sizeof words)) {
    SetValid(0);
    return;
  }
  // The identifier unpacks only from a pack, so the checked words pass through one in memory.
  AMemPack held;
  held.Write(words, sizeof words);
  Ident.UnPack(&held);
  Event.UnPack(pack);
  SetValid(Event.IsValid());
}

int VDocReceipt::Send(const PKAddress* addressees) {
  // The receipt is itself an address list, filled by the constructor, and so can replace missing
  // addressees.
  const PKAddress& to = addressees ? *addressees : *this;
  if (to.Count() == 0) return 0;
  VGlobal* settings = GETGLOBAL();
  const std::string path = std::string(settings ? settings->TempPath.Val() : "") + kReceiptFileName;
  AMemPack pack;
  Pack(&pack);
  {
    // The file is overwritten by every receipt, so one not written whole is not mailed.
    AFile16 file(path.c_str());
    if (file.Create() != AFile16::kOk || file.Open() != AFile16::kOk) return 0;
    pack.Save(&file);
    if (file.Size(0) != pack.Size() || file.Close() != AFile16::kOk) return 0;
  }
  AVector files;
  files.Add(new AString(path.c_str()));
  PKEnvelope envelope(files, to, 2, nullptr);
  return envelope.Send();
}
