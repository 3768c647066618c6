#pragma once
// The system's mail forms: "mail.frm" (a new letter), "reply.frm" (a reply) and
// "mail_rcv.frm" (a received letter), with the fields the mail functions fill by name
// and a second page for the attachments.
class VFormInfo;

// The form of that file name; null for any other. The caller owns the form.
VFormInfo* BuildMailForm(const char* fileName);
// Writes the three forms, each a memory-pack record, into `folder` (which ends with a
// separator); the number of files that could not be written whole.
int WriteMailForms(const char* folder);
