/*
 * Carries out the sends of the running client. The methods of the default CDocPost pass their
 * arguments to the mail library or to the object's own send, and the results come back unchanged.
 * DocPost starts at a static object, so it must not be deleted.
 */
#include "docpost.h"

#include "postkit.h"
#include "receipt.h"
#include "vmail.h"
#include "vservermsg.h"

namespace {
CDocPost runPost;
}  // namespace

CDocPost* DocPost = &runPost;

void CDocPost::ServerAddress(PKAddress& out) { GetServerAddress(&out); }
AString CDocPost::ServerMode() { return GetServerMode(); }
int CDocPost::SendEnvelope(PKEnvelope& envelope) { return envelope.Send(); }
int CDocPost::SendServerMessage(VServerMsg& message) { return message.Send(); }
int CDocPost::SendCommand(VClientServerCommand& command, PKAddress& to) { return command.SendTo(to); }
int CDocPost::SendCopy(VDocInfo& document, PKAddress& to) { return SENDCOPYOFDOCUMENT(&document, to); }
int CDocPost::SendPlainMail(VFormInfo& form, PKAddress& to) { return SENDASEASYMAIL(&form, &to); }
int CDocPost::SendReceipt(VDocReceipt& receipt) { return receipt.Send(); }
