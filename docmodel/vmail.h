#pragma once
// The data model's mail: documents and their copies as envelopes of kind 2 ("kd_send.tmp",
// one memory-pack record of the document stream, then the linked files), plain letters
// as envelopes of kind 1 ("q7mail.txt", the body in the DOS code page without a
// terminator, then any attachments), and the documents of the system mail forms
// ("mail.frm" new letter, "reply.frm" reply, "mail_rcv.frm" received letter; each one
// memory-pack record of a form stream) with the edit fields "Subject", "Message", "Size",
// "Sender", "SendTime" and the address field "fiction".
#include "docmodel_api.h"
#include "postkit.h"

class VDocInfo;
class VFormInfo;

inline constexpr char kLetterFile[] = "q7mail.txt";
inline constexpr char kDocumentFile[] = "kd_send.tmp";
inline constexpr char kNewLetterForm[] = "mail.frm";
inline constexpr char kReplyForm[] = "reply.frm";
inline constexpr char kReceivedLetterForm[] = "mail_rcv.frm";
// The longest letter body read from a received "q7mail.txt": a text's limit.
inline constexpr long kLetterLimit = 65535;

extern "C" {
// Every form counts as a mail form.
DOCMODEL_API int ISMAILFORM(VFormInfo* form);
// The sends answer 1 when the mail library took the envelope, 0 otherwise (nothing sent,
// or a temporary file that could not be written whole).
DOCMODEL_API int SENDASEASYMAIL(VFormInfo* form, PKAddress* to);
// Fills `document` from a received plain letter: the received-letter form with the
// letter's fields, its attachments as linked files on the second page (link-folder
// copies; none for a file that is refused), one history event.
DOCMODEL_API void CREATEMAILDOCUMENT(VDocInfo* document, PKEnvelope& envelope);
// New documents that the caller owns.
DOCMODEL_API VDocInfo* CREATEREPLY(VDocInfo* letter);
DOCMODEL_API VDocInfo* CREATENEWMAILMESSAGE();
// Converts the caller's body and subject to the DOS code page in place.
DOCMODEL_API int SENDMESSAGE(AString& to, AString& body, AString& subject);
DOCMODEL_API int SENDCOPYOFDOCUMENT(VDocInfo* document, PKAddress& to);
DOCMODEL_API int SENDDOCUMENTTO(VDocInfo* document, PKAddress* to);
}
