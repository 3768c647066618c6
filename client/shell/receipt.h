#pragma once
// A receipt: a document's identifier and one history event, mailed as the single file
// "RECEIPT.TMP" to the participants of the document's history.
//
// "RECEIPT.TMP": one memory-pack record whose data is
//   24-byte identifier (AUniqueIdent pack) | history event (VDocStoryEvent pack)
// The receipt's own address list is the envelope's addressee list, not in the file.
#include "a_uid.h"
#include "postkit.h"
#include "vdoc.h"

inline constexpr char kReceiptFileName[] = "RECEIPT.TMP";
// Kinds the client makes: 0 the document was sent on, 1 it was received here.
enum : int { kReceiptSent = 0, kReceiptReceived = 1 };

class VDocReceipt : public PKAddress {
 public:
  VDocReceipt();  // empty, for unpacking
  // Addressed to the actor of every history event, in history order. Any kind other
  // than 0 fills the event as kind 1 does.
  VDocReceipt(VDocInfo& document, int kind);

  void Pack(APack* pack) const override;
  // A cut or damaged stream leaves the receipt not valid.
  void UnPack(APack* pack) override;
  // Writes "RECEIPT.TMP" in the temporary folder and mails it to `addressees`, or to the
  // receipt's own list when null: 1 when the mail library took the envelope. 0, sending
  // nothing, without addressees or when the file was not written whole.
  int Send(const PKAddress* addressees = nullptr);

  AUniqueIdent Ident;
  VDocStoryEvent Event;
};
