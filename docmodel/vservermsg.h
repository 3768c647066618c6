#pragma once
// The items that the client and the document server exchange by mail, each in an
// envelope of kind 2 whose first file names it:
//
//   "ARD10.TMP" (server message): one memory-pack record holding the document stream |
//               addresses sender, addressees, copy addressees | int32 code | int32 reserved
//               then the document's linked files in GetLinks order; subject "Реплика
//               серверу" in the DOS code page
//   "csc10.tmp" (command): one memory-pack record holding the command as a counted string,
//               then the command's files; no subject
// Both files are written in the settings record's temporary folder. The sender of a
// command is the envelope's sender text: the mail format cannot prove it.
#include <cstdint>

#include "a_str.h"
#include "a_vector.h"
#include "docmodel_api.h"
#include "postkit.h"

class VDocInfo;

inline constexpr char kServerMsgFile[] = "ARD10.TMP";
inline constexpr char kCommandFile[] = "csc10.tmp";
inline constexpr char kInvalidCommand[] = "INVALID COMMAND";

class DOCMODEL_API VServerMsg : public AObject {
 public:
  // No document, empty addresses, code 1.
  VServerMsg();
  // A private copy of the document, sent by the user; null addresses stay empty.
  VServerMsg(VDocInfo* document, PKAddress* addressees, PKAddress* copyAddressees, long code);
  VServerMsg(const VServerMsg&) = delete;
  VServerMsg& operator=(const VServerMsg&) = delete;
  ~VServerMsg() override;

  void Pack(APack* pack) const override;
  // Reads into Document, which must exist; a damaged record leaves the message not valid.
  void UnPack(APack* pack) override;

  // To the document server; 0 without one.
  int Send();
  // 1 when the mail library took the envelope; 0 when the user gave up on a linked
  // file, the document is not valid or the message file could not be written whole.
  int SendTo(PKAddress* to);
  // Rebuilds the message of a received envelope, with the linked files copied into the
  // link folder; runs the document's after-receive script without grants. 1 when it
  // accepted; 0, with no document kept, for anything else.
  int LoadFromFile(PKEnvelope* envelope);

  VDocInfo* Document;  // owned
  PKAddress Sender;
  PKAddress Addressees;
  PKAddress CopyAddressees;
  int32_t Code;
  int32_t Reserved;
};

class DOCMODEL_API VClientServerCommand : public AObject {
 public:
  // From the user, with an empty command.
  VClientServerCommand();
  VClientServerCommand(const VClientServerCommand&) = delete;
  VClientServerCommand& operator=(const VClientServerCommand&) = delete;
  // Removes the link-folder copies that LoadFromFile made; the sender's files stay.
  ~VClientServerCommand() override;

  void AddFile(const char* path);
  // 1 when the mail library took the envelope; Files is as it was either way.
  int SendTo(PKAddress& to);
  // 1 with Command, Address and Files (link-folder copies, emptied where a file was
  // refused) from the envelope; else 0 with "INVALID COMMAND" and no files.
  int LoadFromFile(PKEnvelope* envelope);

  PKAddress Address;
  AString Command;
  ATVector<AString> Files;  // owned

 private:
  void ForgetReceived();

  ATVector<AString> received_;  // the copies LoadFromFile made, owned
};
