// The data model's mail functions: letters and documents into files for the mail
// library, and received letters, replies and new letters from the system mail forms.
#include "vmail.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dmfile.h"
#include "mailforms.h"
#include "doc_test_envelope.h"
#include "doc_test_fixture.h"
#include "platform_faults.h"
#include "vfields.h"
#include "vlinkfile.h"

namespace {

// The page must already exist, because the result of Page is used unchecked. The new field is
// handed to the page's element list and never deleted here; the returned pointer is for setting
// its text.
VEditElemInfo* AddEdit(VFormInfo& form, const char* name, int page = 0) {
  auto* edit = new VEditElemInfo;
  edit->Name = name;
  edit->Flags = kElemVisible;
  form.Page(page)->Elements.Add(edit);
  return edit;
}

std::string Text(VFormInfo* form, const char* name) {
  auto* edit = dynamic_cast<VEditElemInfo*>(form->FindElem(name, 0));
  return edit ? edit->Text.Val() : "<none>";
}

// A letter form with the mail fields; `pages` pages, the second holding `filled` fields.
void SaveMailForm(const std::string& path, const char* name, int pages = 2, int filled = 0) {
  VFormInfo form;
  form.Name = name;
  for (const char* field : {"Subject", "Message", "Size", "Sender", "SendTime"})
    AddEdit(form, field);
  // A plain field, not an edit one. RepliesAndNewLetters reads the addressee of a reply from the
  // Address of this field.
  auto* fiction = new VDocElemInfo;
  fiction->Name = "fiction";
  form.Page(0)->Elements.Add(fiction);
  while (form.PageCount() < pages) form.AddNewPage();
  // Fields x0, x1 and so on go to the page with index 1, so a nonzero `filled` needs `pages` of at
  // least 2.
  for (int i = 0; i < filled; ++i) AddEdit(form, ("x" + std::to_string(i)).c_str(), 1);
  AMemPack record;
  form.Pack(&record);
  // A failed ASSERT leaves this helper alone; the calling test records the failure and still runs
  // on without the form file.
  ASSERT_TRUE(dm::SaveRecordFile(path.c_str(), record));
}

struct Attachment {
  int x, y, w, h;
  std::string path;
};

// Looks at the second page, index 1, and keeps list order. Fields of other kinds are skipped, and
// a form without that page gives an empty result.
std::vector<Attachment> Attachments(VFormInfo* form) {
  std::vector<Attachment> found;
  VFormPage* page = form->Page(1);
  for (int i = 0; page && i < page->ElemCount(); ++i)
    if (auto* link = dynamic_cast<VLinkedFileInfo*>(page->Elem(i)))
      found.push_back({link->Attr.X, link->Attr.Y, link->Attr.W, link->Attr.H, link->Path.Val()});
  return found;
}

using Mail = DocTest;

TEST_F(Mail, EveryFormIsAMailForm) { EXPECT_EQ(ISMAILFORM(nullptr), 1); }

// Sending also returns 0 when there is no mail session, so the return value cannot show where the
// call stopped. The absent q7mail.txt does: both an empty address list and a null one end the call
// before the body is written.
TEST_F(Mail, ALetterWithoutAddresseesWritesNothing) {
  VFormInfo form;
  AddEdit(form, "Message")->Text = "body";
  PKAddress nobody;
  EXPECT_EQ(SENDASEASYMAIL(&form, &nobody), 0);
  EXPECT_EQ(SENDASEASYMAIL(&form, nullptr), 0);
  EXPECT_FALSE(IsFile(temp + "q7mail.txt"));
}

// With no session the call fails after the body file is written, which leaves the file to be
// examined. It holds the seven bytes of the message and nothing else: no subject and no
// terminating zero. The first letter goes from 0xCF in 1251 to 0x8F in 866.
TEST_F(Mail, ALetterCarriesItsBodyInTheDosCodePage) {
  VFormInfo form;
  form.Name = "Letter form";
  AddEdit(form, "Subject")->Text = "\xD2\xE5\xEC\xE0";           // "Тема"
  AddEdit(form, "Message")->Text = "\xCF\xF0\xE8\xE2\xE5\xF2!";  // "Привет!"
  PKAddress to = Address("", "BOB.PO");
  EXPECT_EQ(SENDASEASYMAIL(&form, &to), 0) << "no mail session";
  EXPECT_EQ(GetBytes(temp + "q7mail.txt"), FileBytes({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, '!'}));

  // A linked file that cannot be read: No cancels the letter after the question.
  auto* link = new VLinkedFileInfo;
  link->Path = (in + "missing.doc").c_str();
  form.Page(0)->Elements.Add(link);
  // 7 is IDNO, the answer given to the question about the unreadable file.
  answer = 7;
  EXPECT_EQ(SENDASEASYMAIL(&form, &to), 0);
  // One box in total also shows that the first send, which had no linked file, asked nothing. The
  // form's name is set above so that it can be found in the question's text.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].first.find("{b}Letter form {n}"), std::string::npos);
}

// The conversion to 866 is done in the caller's own strings: 0xC0 0xE1 becomes 0x80 0xA1, and 0xC2
// becomes 0x82. A caller that needs the 1251 text afterwards must keep a copy.
TEST_F(Mail, SendMessageConvertsTheCallersTexts) {
  AString to("BOB.PO"), body("\xC0\xE1"), subject("\xC2");  // "Аб", "В"
  EXPECT_EQ(SENDMESSAGE(to, body, subject), 0) << "no mail session";
  EXPECT_EQ(body, "\x80\xA1");
  EXPECT_EQ(subject, "\x82");
  EXPECT_EQ(GetBytes(temp + "q7mail.txt"), FileBytes({0x80, 0xA1}));
  AFaultPlatform faults;
  faults.failWrite = 1;
  // Fresh strings, since the first call has already converted `body` and `subject`.
  AString body2("x"), subject2("y");
  EXPECT_EQ(SENDMESSAGE(to, body2, subject2), 0);
  // The first call left a file of this name, as the byte check above shows, so its absence now
  // means that the failed call removed it and did not merely skip writing.
  EXPECT_FALSE(IsFile(temp + "q7mail.txt")) << "a letter file written in part is removed";
}

// Both functions write to the same kd_send.tmp, so the record of one send has to be loaded before
// the next send replaces it. A sent document keeps its Id, while a copy gets a new Id and state
// 0x8000 but the same name.
TEST_F(Mail, DocumentsAndCopiesAreWrittenForSending) {
  VDocInfo document;
  document.Name = "Report";
  PKAddress to = Address("", "BOB.PO");
  EXPECT_EQ(SENDDOCUMENTTO(&document, &to), 0) << "no mail session";
  AMemPack record;
  ASSERT_TRUE(dm::LoadRecordFile((temp + "kd_send.tmp").c_str(), record));
  VDocInfo sent;
  sent.UnPack(&record);
  EXPECT_EQ(sent.Id.compare(&document.Id), 0);
  EXPECT_EQ(sent.State, 0);

  EXPECT_EQ(SENDCOPYOFDOCUMENT(&document, to), 0);
  AMemPack copyRecord;
  ASSERT_TRUE(dm::LoadRecordFile((temp + "kd_send.tmp").c_str(), copyRecord));
  VDocInfo copy;
  copy.UnPack(&copyRecord);
  EXPECT_EQ(copy.State, 0x8000);
  EXPECT_NE(copy.Id.compare(&document.Id), 0);
  EXPECT_EQ(copy.Name, "Report");
  EXPECT_EQ(document.State, 0) << "the original stays a document";

  // A document that did not read whole is not sent.
  VDocInfo broken;
  AMemPack junk;
  junk.Write("OD", 2);
  broken.UnPack(&junk);
  EXPECT_EQ(SENDDOCUMENTTO(&broken, &to), 0);
  EXPECT_EQ(SENDCOPYOFDOCUMENT(&broken, to), 0);
}

// The letter body is known by its file name whatever the case, and wherever it stands in the list:
// here it is the second of four files. It fills Message and gets no link field.
TEST_F(Mail, AReceivedLetterBecomesADocument) {
  SaveMailForm(forms + "mail_rcv.frm", "received");
  ASSERT_TRUE(PutBytes(in + "Q7MAIL.TXT", {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2}));
  ASSERT_TRUE(PutBytes(in + "a.doc", {1}));
  ASSERT_TRUE(PutBytes(in + "b.xls", {2}));
  ReceivedEnvelope letter({in + "a.doc", in + "Q7MAIL.TXT", in + "gone.txt", in + "b.xls"},
                          "ANN.PO", "\x92\xA5\xAC\xA0");  // "Тема" in 866
  VDocInfo document;
  CREATEMAILDOCUMENT(&document, *letter.wrapper);
  VFormInfo* form = document.Form;
  EXPECT_EQ(form->Name, "received");
  EXPECT_EQ(document.Name, "\xD2\xE5\xEC\xE0");
  EXPECT_EQ(Text(form, "Subject"), "\xD2\xE5\xEC\xE0");
  EXPECT_EQ(Text(form, "Message"), "\xCF\xF0\xE8\xE2\xE5\xF2");
  // The files made above hold 6 + 1 + 1 = 8 bytes, so the 1234 is not a sum of their sizes.
  EXPECT_EQ(Text(form, "Size"), "1234 \xE1\xE0\xE9\xF2");
  EXPECT_EQ(Text(form, "Sender"), "ANN.PO");
  EXPECT_EQ(document.Creator, "ANN.PO") << "a reply goes back to the sender";
  EXPECT_EQ(Text(form, "SendTime"), "09/03/2024, 14:05");
  const std::vector<Attachment> links = Attachments(form);
  ASSERT_EQ(links.size(), 2u) << "no field for the missing file";
  // Links are placed one field width apart: the first at x = 0, the next at x = 80. The body and
  // the missing file use up no place, so b.xls, fourth in the letter, stands second.
  EXPECT_EQ(links[0].x, 0);
  EXPECT_EQ(links[0].y, 50);
  EXPECT_EQ(links[0].w, 80);
  EXPECT_EQ(links[0].h, 60);
  // The field points into the `link` folder, not into `in`, where the envelope listed the file.
  EXPECT_EQ(links[0].path, link + "a.doc");
  EXPECT_EQ(links[1].x, 80);
  EXPECT_EQ(links[1].y, 50);
  EXPECT_EQ(links[1].path, link + "b.xls");
  ASSERT_EQ(document.History.Count(), 1);
  VDocStoryEvent& event = document.History[0];
  EXPECT_EQ(event.Kind, 0);
  // The seconds matter here although the SendTime text drops them: ReceiveTime is the letter's
  // 14:05:30 exactly, and both EventTime and Deadline are one minute later, 14:06:30.
  const uint32_t sent = TBorlandTime(TBorlandDate(9, 3, 2024), 14, 5, 30).Seconds();
  EXPECT_EQ(event.ReceiveTime.Seconds(), sent);
  EXPECT_EQ(event.EventTime.Seconds(), sent + 60);
  EXPECT_EQ(event.Deadline.Seconds(), sent + 60);
  PKAddressInfo actor;
  event.Actor.GetInfo(&actor, 0);
  EXPECT_EQ(actor.Address, "ANN.PO");
  EXPECT_TRUE(event.NextAddressees.Contains(&own));
}

// The seven fields saved on the second page count when a place is chosen, so the link lands at
// (40, 120) and not at (0, 50), where it would go on an empty page.
TEST_F(Mail, AttachmentsFollowTheFieldsAlreadyOnTheSecondPage) {
  SaveMailForm(forms + "mail_rcv.frm", "received", 2, 7);
  ASSERT_TRUE(PutBytes(in + "a.doc", {1}));
  ReceivedEnvelope letter({in + "a.doc"}, "ANN.PO", "s");
  VDocInfo document;
  document.Form->Page(0)->Elements.Add(new VEditElemInfo);
  CREATEMAILDOCUMENT(&document, *letter.wrapper);
  const std::vector<Attachment> links = Attachments(document.Form);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].x, 40);
  EXPECT_EQ(links[0].y, 120);
  EXPECT_EQ(Text(document.Form, "Message"), "") << "no body: the field stays";
}

// No mail_rcv.frm is saved here, so the document goes on with its own one-page form. The second
// page has to be added because the attachments are put there. The letter's subject still becomes
// the document's name.
TEST_F(Mail, AMissingReceivedLetterFormStillGetsASecondPage) {
  ASSERT_TRUE(PutBytes(in + "a.doc", {1}));
  ReceivedEnvelope letter({in + "a.doc"}, "ANN.PO", "s");
  VDocInfo document;
  ASSERT_EQ(document.Form->PageCount(), 1);
  CREATEMAILDOCUMENT(&document, *letter.wrapper);
  EXPECT_EQ(document.Form->PageCount(), 2);
  EXPECT_EQ(Attachments(document.Form).size(), 1u);
  EXPECT_EQ(document.Name, "s");
}

// 65535 is the largest length that fits in 16 bits. The remaining 4465 of the 70000 characters are
// dropped, and the document is still made.
TEST_F(Mail, ALongLetterBodyStopsAtATextsLimit) {
  FileBytes body(70000, 'a');
  ASSERT_TRUE(PutBytes(in + "q7mail.txt", body));
  ReceivedEnvelope letter({in + "q7mail.txt"}, "ANN.PO", "s");
  SaveMailForm(forms + "mail_rcv.frm", "received");
  VDocInfo document;
  CREATEMAILDOCUMENT(&document, *letter.wrapper);
  EXPECT_EQ(Text(document.Form, "Message").size(), 65535u);
}

TEST_F(Mail, RepliesAndNewLetters) {
  SaveMailForm(forms + "reply.frm", "reply");
  SaveMailForm(forms + "mail.frm", "new letter");
  VDocInfo letter;
  letter.Creator = "ANN.PO";
  letter.CreateTime.SetTime(TBorlandTime(TBorlandDate(2, 1, 2024), 8, 30, 0));
  AddEdit(*letter.Form, "Subject")->Text = "Lunch";
  AddEdit(*letter.Form, "Message")->Text = std::string(1000, 'm').c_str();
  // The caller owns the returned document. This first reply is made while the letter's history is
  // still empty, which decides what Sender shows.
  std::unique_ptr<VDocInfo> reply(CREATEREPLY(&letter));
  VFormInfo* form = reply->Form;
  EXPECT_EQ(form->Name, "reply");
  const std::string subject = "\xCE\xF2\xE2\xE5\xF2 \xED\xE0: \"Lunch\"";
  EXPECT_EQ(Text(form, "Subject"), subject);
  EXPECT_EQ(std::string(reply->Name.Val()), subject);
  EXPECT_EQ(Text(form, "Message"), std::string(1000, 'm')) << "the whole message";
  EXPECT_EQ(Text(form, "Sender"), "Me") << "no sender yet: the user's own name";
  // The time is the original letter's CreateTime, with the hour padded by a blank to two places.
  // The date uses dots here, whereas a received letter's SendTime uses slashes.
  EXPECT_EQ(Text(form, "SendTime"), "02.01.2024,  8:30");
  PKAddressInfo back;
  form->FindElem("fiction", 0)->Address.GetInfo(&back, 0);
  EXPECT_EQ(back.Address, "ANN.PO");

  // Once the history has an event, its actor supplies Sender, as name and address joined by a
  // comma, in place of the user's own name.
  letter.History.Add(new VDocStoryEvent);
  letter.History[0].Actor = Address("Ann", "ANN.PO");
  letter.History[0].Kind = 1;
  std::unique_ptr<VDocInfo> second(CREATEREPLY(&letter));
  EXPECT_EQ(Text(second->Form, "Sender"), "Ann, ANN.PO");

  std::unique_ptr<VDocInfo> fresh(CREATENEWMAILMESSAGE());
  EXPECT_EQ(fresh->Form->Name, "new letter");
  // The default name is "Письмо" in 1251.
  EXPECT_EQ(fresh->Name, "\xCF\xE8\xF1\xFC\xEC\xEE");
  EXPECT_EQ(fresh->Form->Document, fresh.get());
}

}  // namespace

namespace {

TEST_F(Mail, TheShippedMailFormsCarryTheFieldsTheFunctionsFill) {
  ASSERT_EQ(WriteMailForms(forms.c_str()), 0);
  ASSERT_TRUE(PutBytes(in + "q7mail.txt", {'h', 'i'}));
  ASSERT_TRUE(PutBytes(in + "a.doc", {1}));
  ReceivedEnvelope letter({in + "q7mail.txt", in + "a.doc"}, "ANN.PO", "s");
  VDocInfo received;
  CREATEMAILDOCUMENT(&received, *letter.wrapper);
  EXPECT_EQ(received.Form->Name, "mail_rcv");
  for (const char* field : {"Subject", "Message", "Size", "Sender", "SendTime"})
    EXPECT_NE(Text(received.Form, field), "<none>") << field;
  EXPECT_EQ(Text(received.Form, "Message"), "hi");
  EXPECT_EQ(Attachments(received.Form).size(), 1u);

  // Replies to the document just received, so the route checked below depends on
  // CREATEMAILDOCUMENT having stored the sender as Creator.
  std::unique_ptr<VDocInfo> reply(CREATEREPLY(&received));
  EXPECT_EQ(reply->Form->Name, "reply");
  for (const char* field : {"Subject", "Message", "Sender", "SendTime"})
    EXPECT_NE(Text(reply->Form, field), "<none>") << field;
  PKAddress next;
  reply->GetFirstRouteOrder(next);
  PKAddressInfo info;
  next.GetInfo(&info, 0);
  EXPECT_EQ(info.Address, "ANN.PO") << "the reply's route leads back to the creator";

  std::unique_ptr<VDocInfo> fresh(CREATENEWMAILMESSAGE());
  EXPECT_EQ(fresh->Form->Name, "mail");
  EXPECT_NE(Text(fresh->Form, "Subject"), "<none>");
  EXPECT_NE(Text(fresh->Form, "Message"), "<none>");
  // A file name that belongs to no mail form gives null, not an empty form.
  EXPECT_EQ(BuildMailForm("other.frm"), nullptr);
}

}  // namespace
