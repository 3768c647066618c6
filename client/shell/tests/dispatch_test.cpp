// The dispatch of every kind of envelope, over the recorder host.
#include "dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DWH/a_dwh.h"
#include "dispatch_fixture.h"
#include "envkind.h"
#include "formstore.h"
#include "mailtexts.h"
#include "receipt.h"
#include "scriptkit.h"
#include "vlinkfile.h"

namespace {

// Puts a linked file on the first page of the document's form, under the path it had at the
// sender. The dispatch is expected to point it at the link folder later, which is why tests give
// paths that need not exist here.
VLinkedFileInfo* AddLink(VDocInfo& document, const std::string& path) {
  auto* link = new VLinkedFileInfo;
  link->Path = path.c_str();
  document.Form->Page(0)->Elements.Add(link);
  return link;
}

// Joined with bars in the same order as the recorder's Box does it: text, caption, style. The
// three parts must stay in step with that method, or the comparisons fail.
std::string UnknownBox() {
  return std::string(kTextUnknownFormat) + "|" + kCaptionReceiving + "|0";
}

// The names of the forms stored in the library's storage, in storage order.
std::vector<std::string> StoredForms(const std::string& library) {
  std::vector<std::string> names;
  ADWH dwh(library.c_str());
  // A library that cannot be opened gives an empty list, just like one without forms; a caller
  // that must tell the two apart has to open it itself.
  if (dwh.Open("") != 0) return names;
  if (ADataStorage* storage = dwh.GetStorage(kFormStorageName))
    for (AStorageIterator it(storage); it; it.Next()) {
      std::unique_ptr<AObject> object(storage->GetAObject(it.Current()));
      auto* form = dynamic_cast<VFormInfo*>(object.get());
      // An object of another class shows up as "?", so it spoils a comparison of names instead of
      // passing unseen.
      names.push_back(form ? form->Name.Val() : "?");
      EXPECT_EQ(storage->GetObjectUserFlags(it.Current()), 0) << "stored without grants";
    }
  dwh.Close();
  return names;
}

}  // namespace

// Covers the full way of a document: it is read from the first file, its links are moved to the
// received copies, it is placed, and then a receipt is asked for.
TEST_F(DispatchTest, ADocumentReachesTheTreeWindowWithItsLinksSenderAndAReceipt) {
  VDocInfo sent;
  sent.Name = "Order";
  AddLink(sent, "C:\\sender\\a.txt");
  AddLink(sent, "C:\\sender\\b.txt");
  // Two events, so that the sender can be told apart: LAST.PO from the last event is expected,
  // neither FIRST.PO nor the ANN.PO that the envelope itself carries.
  for (const char* actor : {"FIRST.PO", "LAST.PO"}) {
    auto* event = new VDocStoryEvent;
    event->Actor = Address("", actor);
    sent.AddEvent(event);
  }
  Save(in + "KD_SEND.TMP", sent);
  // Written in the reverse of the envelope order, so the links cannot come out right merely
  // because the files were created in that order.
  ASSERT_TRUE(PutBytes(in + "b.txt", {2}));
  ASSERT_TRUE(PutBytes(in + "a.txt", {1}));
  DispatchResult result = Deliver({in + "KD_SEND.TMP", in + "a.txt", in + "b.txt"});
  EXPECT_EQ(result.kind, kEnvDocument);
  EXPECT_EQ(result.answer, 1);
  EXPECT_TRUE(result.kept);
  ASSERT_EQ(host.placed.size(), 1u);
  const auto& placed = host.placed[0];
  EXPECT_EQ(placed.letter, 0);
  EXPECT_EQ(placed.name, "Order");
  EXPECT_EQ(placed.sender, "LAST.PO");
  EXPECT_EQ(placed.ident.size(), 6u);
  // The recorder answers 99 if there is no form, so 0 proves both that a form arrived and that it
  // holds no script grants.
  EXPECT_EQ(placed.grants, 0u);
  EXPECT_EQ(placed.links, (std::vector<std::string>{link + "a.txt", link + "b.txt"}));
  EXPECT_EQ(GetBytes(link + "b.txt"), FileBytes({2}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"receipt for Order"}));
  EXPECT_TRUE(host.boxes.empty());
}

// Each case changes one condition for a receipt and leaves the others as in an ordinary document.
// Only the last one is refused by the tree window, and there the 0 is passed on as the answer and
// the envelope's content is not kept.
TEST_F(DispatchTest, QueriesCopiesAndRefusedDocumentsGetNoReceipt) {
  struct Case {
    const char* what;
    uint16_t formFlags, state;
    int treeAnswer;
    int answer;
  } const cases[] = {
      {"a document of a query form", kFormQuery, 0, 1, 1},
      {"a copy", 0, kStateCopy, 1, 1},
      {"a document the tree window could not place", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The recorder's lists would otherwise still hold the previous case, and the size check of 1
    // would fail from the second round on.
    host = DispatchRecorder();
    host.placeAnswer = c.treeAnswer;
    VDocInfo sent;
    sent.Name = "Doc";
    sent.Form->Flags = c.formFlags;
    sent.State = c.state;
    Save(in + "KD_SEND.TMP", sent);
    DispatchResult result = Deliver({in + "KD_SEND.TMP"});
    EXPECT_EQ(result.answer, c.answer) << c.what;
    EXPECT_EQ(result.kept, c.answer == 1) << c.what;
    EXPECT_EQ(host.placed.size(), 1u) << c.what;
    // The envelope names ANN.PO as its sender, yet the placed record stays empty: the name comes
    // from the document's story, and this document has no events.
    EXPECT_EQ(host.placed[0].sender, "") << "no history, no sender";
    EXPECT_TRUE(host.calls.empty()) << c.what;
  }
}

TEST_F(DispatchTest, ADocumentItsFormRefusesOnReceiptIsDroppedAndTheEnvelopeAnswered) {
  for (int agreed : {0, 1}) {
    host = DispatchRecorder();
    VDocInfo sent;
    sent.Name = "Doc";
    // The form's own script returns the value of agreed from DocumentReceived. With 0 the document
    // is dropped before PlaceDocument is called; with 1 it is placed once, so the two rounds
    // differ in nothing but the script's answer.
    sent.Form->Scripts.Add(new VEventScript(8, ("Function DocumentReceived()\r\nDocumentReceived = " +
                                                std::to_string(agreed) + "\r\nEnd Function\r\n").c_str()));
    Save(in + "KD_SEND.TMP", sent);
    DispatchResult result = Deliver({in + "KD_SEND.TMP"});
    EXPECT_EQ(result.answer, 1) << "dropped as the form asked, not kept for the next check";
    EXPECT_EQ(result.kept, agreed == 1);
    EXPECT_EQ(host.placed.size(), size_t(agreed)) << "a refused document never reaches the tree window";
  }
}

// Each of the four records is cut at four lengths, all shorter than the whole. A damaged file has
// to be answered with 1, because it would be just as unreadable at the next check, but nothing of
// it may reach the host or the form library.
TEST_F(DispatchTest, CutFilesOfEveryKindAreUnknownAndDropped) {
  VDocInfo document;
  document.Name = "Whole";
  VFormInfo form;
  form.Name = "Whole";
  VDocReceipt receipt;
  struct Case {
    const char* file;
    const AObject* object;
  } const cases[] = {
      {"KD_SEND.TMP", &document}, {"NEWSS.FRM", &form}, {"RECEIPT.TMP", &receipt},
      {"KD_SEND.TMP", &form},  // a form where a document belongs
  };
  for (const Case& c : cases) {
    AMemPack record;
    c.object->Pack(&record);
    const long length = static_cast<long>(record.Length());
    // The cuts leave nothing, a few bytes, half of the record, and all but the last byte; the last
    // is the hardest to notice, since nearly everything unpacks.
    for (long cut : {0L, 3L, length / 2, length - 1}) {
      host = DispatchRecorder();
      AMemPack part;
      // With a cut of 0 the pack stays empty, and the file then holds a record without content.
      if (cut) part.Write(record.GetData(), cut);
      ASSERT_TRUE(dm::SaveRecordFile((in + c.file).c_str(), part));
      DispatchResult result = Deliver({in + c.file});
      EXPECT_EQ(result.answer, 1) << c.file << " cut at " << cut;
      EXPECT_FALSE(result.kept) << c.file << " cut at " << cut;
      EXPECT_TRUE(host.placed.empty() && host.receipts.empty() && host.calls.empty()) << c.file;
      ASSERT_FALSE(host.boxes.empty()) << c.file << " cut at " << cut;
      // Only the last box is compared, so boxes shown before it do not matter here.
      EXPECT_EQ(host.boxes.back(), UnknownBox()) << c.file << " cut at " << cut;
    }
  }
  EXPECT_TRUE(StoredForms(templates + kFormLibraryName).empty());
}

// Unlike a damaged file, an absent one gives answer 0 and no box about an unknown format: the only
// line is the one noted by FileThere.
TEST_F(DispatchTest, AMissingFirstFileIsNotKept) {
  for (const char* file : {"KD_SEND.TMP", "NEWSS.FRM", "RECEIPT.TMP"}) {
    host = DispatchRecorder();
    DispatchResult result = Deliver({in + "gone\\" + file});
    EXPECT_EQ(result.answer, 0) << file;
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"missing " + in + "gone\\" + file})) << file;
  }
}

TEST_F(DispatchTest, AFormReplacesTheStoredFormsOfItsNameWithoutGrants) {
  VFormInfo form;
  form.Name = "Leave";
  // The sender's grants are set on purpose, because a received form must not bring rights of its
  // own. StoredForms checks that the stored object's user flags are 0.
  form.SetScriptGrants(7);
  Save(in + "NEWSS.FRM", form);
  // The second round meets the form that the first one stored and has to replace it, while the
  // counter still goes up: one stored "Leave", but FormsReceived is 2.
  for (int round = 1; round <= 2; ++round) {
    host = DispatchRecorder();
    DispatchResult result = Deliver({in + "NEWSS.FRM"});
    EXPECT_EQ(result.answer, 1);
    EXPECT_TRUE(result.kept);
    EXPECT_EQ(FormsReceived, round);
    EXPECT_EQ(std::string(LastFormName.Val()), "Leave");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hook 116 Leave " + in + "NEWSS.FRM"}));
  }
  form.Name = "Other";
  Save(in + "NEWSS.FRM", form);
  Deliver({in + "NEWSS.FRM"});
  std::vector<std::string> stored = StoredForms(templates + kFormLibraryName);
  // The order within the storage is not part of what is tested, so the names are sorted before the
  // comparison.
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<std::string>{"Leave", "Other"}));
  // The fallback form file appears only if storing fails, so it must be absent after three
  // successful deliveries.
  EXPECT_FALSE(AFile16::FileExists((templates + "new00000.frm").c_str()));
}

TEST_F(DispatchTest, AFormThatCannotBeStoredIsKeptAsAFormFileAndNotCounted) {
  // Plain text under the library's name makes the store fail while the template folder stays
  // writable, so the fallback file can still be saved.
  ASSERT_TRUE(PutBytes(templates + kFormLibraryName, {'n', 'o', 't', ' ', 'a', ' ', 's', 't'}));
  VFormInfo form;
  form.Name = "Leave";
  Save(in + "NEWSS.FRM", form);
  DispatchResult result = Deliver({in + "NEWSS.FRM"});
  EXPECT_EQ(result.answer, 0) << "the mail library keeps its copy";
  EXPECT_FALSE(result.kept);
  EXPECT_EQ(FormsReceived, 0);
  EXPECT_TRUE(host.calls.empty()) << "no hook event";
  EXPECT_EQ(host.boxes, (std::vector<std::string>{std::string(kTextFormFailed) + "|" +
                                                  kCaptionAttention + "|0"}));
  AMemPack record;
  ASSERT_TRUE(dm::LoadRecordFile((templates + "new00000.frm").c_str(), record));
  VFormInfo kept;
  // Unpacked again to prove that the fallback file holds a complete form and not just some bytes.
  kept.UnPack(&record);
  EXPECT_TRUE(kept.IsValid());
  EXPECT_EQ(std::string(kept.Name.Val()), "Leave");
}

// Storing replaces forms of the same name, so it has to read the stored objects to find them. If
// one cannot be read, the store must give up before it deletes, or the old form would be lost
// without a new one in its place.
TEST_F(DispatchTest, AnUnreadableStoredObjectStopsTheStoreBeforeAnyDelete) {
  const std::string library = templates + kFormLibraryName;
  VFormInfo old;
  old.Name = "Leave";
  ASSERT_EQ(StoreReceivedForm(&old, library.c_str(), kFormStorageName), 1);
  {
    // The block closes the library before StoreReceivedForm opens the same file again.
    ADWH dwh(library.c_str());
    ASSERT_EQ(dwh.Open(""), 0);
    AObjectPack foreign;
    foreign.SetPackClassId(9999);  // a class no maker knows
    foreign.Write("xyz", 3);
    ASSERT_NE(dwh.GetStorage(kFormStorageName)->AddObjectPack(&foreign), 0);
    dwh.Close();
  }
  VFormInfo form;
  form.Name = "Leave";
  EXPECT_EQ(StoreReceivedForm(&form, library.c_str(), kFormStorageName), 0);
  ADWH dwh(library.c_str());
  ASSERT_EQ(dwh.Open(""), 0) << "the file was closed";
  // The two objects are the old "Leave" and the foreign pack; a deletion would give 1 and an
  // addition 3.
  EXPECT_EQ(dwh.GetStorage(kFormStorageName)->CheckObjectCount(), 2u) << "nothing deleted or added";
  dwh.Close();
}

TEST_F(DispatchTest, ReceiptsLettersAndTheKindsThatAreDropped) {
  VDocInfo document;
  VDocReceipt receipt(document, kReceiptReceived);
  Save(in + "RECEIPT.TMP", receipt);
  DispatchResult result = Deliver({in + "RECEIPT.TMP"});
  EXPECT_EQ(result.kind, kEnvReceipt);
  EXPECT_TRUE(result.kept);
  ASSERT_EQ(host.receipts.size(), 1u);
  EXPECT_TRUE(host.receipts[0]->Ident == document.Id);

  ASSERT_TRUE(PutBytes(in + "Q7MAIL.TXT", {'h', 'i'}));
  // Built here and not through Deliver, because the identifier is compared below and the envelope
  // must outlive the dispatch.
  ReceivedEnvelope letter({in + "Q7MAIL.TXT"}, "BOB.PO");
  result = Dispatch(letter.envelope, host);
  EXPECT_EQ(result.kind, kEnvLetter);
  EXPECT_TRUE(result.kept);
  // The receipt delivered before went to its own list, so the letter is the only placed record.
  ASSERT_EQ(host.placed.size(), 1u);
  EXPECT_EQ(host.placed[0].letter, 1);
  EXPECT_EQ(host.placed[0].sender, "BOB.PO");
  // The record has room for six characters, so just the start of the envelope's identifier is
  // expected.
  EXPECT_EQ(host.placed[0].ident, std::string(GetEnvelopeId(letter.envelope).Val()).substr(0, 6));

  // Both kinds are answered with 1 and dropped without a box; the single box checked at the end
  // comes from readme.doc.
  for (const char* file : {"ARD10.TMP", "KD2KD.TMP"}) {
    ASSERT_TRUE(PutBytes(in + file, {1}));
    result = Deliver({in + file});
    EXPECT_EQ(result.answer, 1) << file;
    EXPECT_FALSE(result.kept) << file;
  }
  ASSERT_TRUE(PutBytes(in + "readme.doc", {1}));
  result = Deliver({in + "readme.doc"});
  EXPECT_EQ(result.kind, kEnvUnknown);
  EXPECT_EQ(result.answer, 1);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{UnknownBox()}));
  EXPECT_TRUE(host.calls.empty()) << "no receipt for a receipt or a letter";
}
