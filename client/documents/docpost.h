#pragma once
// The mail that sending a document uses: the document server's state and the sends of
// envelopes, server messages, copies, plain letters and receipts. The run's sends go
// through postkit, the data model and the receipt record; tests install their own.
#include "a_str.h"

class PKAddress;
class PKEnvelope;
class VDocInfo;
class VDocReceipt;
class VFormInfo;
class VClientServerCommand;
class VServerMsg;

class CDocPost {
 public:
  virtual ~CDocPost() = default;

  // The document server's address (no entries: none) and its mode text.
  virtual void ServerAddress(PKAddress& out);
  virtual AString ServerMode();
  // Each 1 when the mail library took the envelope, else 0.
  virtual int SendEnvelope(PKEnvelope& envelope);
  virtual int SendServerMessage(VServerMsg& message);
  virtual int SendCommand(VClientServerCommand& command, PKAddress& to);
  virtual int SendCopy(VDocInfo& document, PKAddress& to);
  virtual int SendPlainMail(VFormInfo& form, PKAddress& to);
  virtual int SendReceipt(VDocReceipt& receipt);
};

// The mail of the run; never null.
extern CDocPost* DocPost;
