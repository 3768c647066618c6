// Documents that break: foreign and cut streams, damaged and unwritable document files.
#include <gtest/gtest.h>

#include <string>

#include "dmfile.h"
#include "doc_test_fixture.h"
#include "form_test_bytes.h"
#include "platform_faults.h"
#include "vdoc.h"

using namespace fb;

namespace {

// "Это не документ Q7:Электронного Папирикса", "Неверный формат документа", the start
// of "Документ не прочитался полностью", and the starts of the form's own boxes.
const std::string kNotADocument =
    "\xDD\xF2\xEE \xED\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2 Q7:\xDD\xEB\xE5\xEA\xF2\xF0\xEE\xED"
    "\xED\xEE\xE3\xEE \xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1\xE0";
const std::string kWrongFormat =
    "\xCD\xE5\xE2\xE5\xF0\xED\xFB\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2"
    "\xE0";
const std::string kPartly = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xED\xE5 ";
const std::string kFormPartly = "\xC2\xF1\xEB\xE5\xE4\xF1\xF2\xE2\xE8\xE5";
const std::string kFormTag = "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC";  // "Не удалось"

Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

using DocumentFaults = DocTest;

TEST_F(DocumentFaults, AForeignTagOrVersionKeepsTheDocument) {
  VDocInfo source;
  source.Name = "source";
  // The first 8 bytes are the two-byte tag and the version, a length word and four characters. The
  // second case replaces just these and keeps the rest of a good stream.
  Bytes bytes = Packed(source);
  struct Case {
    const char* what;
    Bytes stream;
    std::string box;
  } const cases[] = {
      {"a form stream", Packed(*source.Form), kNotADocument},
      {"another version", Cat({{0x4F, 0x44}, Str("1.40"), Bytes(bytes.begin() + 8, bytes.end())}),
       kWrongFormat},
      {"nothing", Bytes(), kNotADocument},
  };
  for (const Case& c : cases) {
    VDocInfo document;
    document.Name = "kept";
    capture.Clear();
    AMemPack pack;
    Fill(pack, c.stream);
    document.UnPack(&pack);
    EXPECT_FALSE(document.IsValid()) << c.what;
    // The tag and version are checked before anything is stored, so a refused stream leaves the
    // earlier name in place.
    EXPECT_EQ(document.Name, "kept") << c.what;
    ASSERT_EQ(capture.boxes.size(), 1u) << c.what;
    EXPECT_EQ(capture.boxes[0].text, c.box) << c.what;
  }
}

TEST_F(DocumentFaults, ACutStreamKeepsWhatWasReadAndIsNotValid) {
  VDocInfo source;
  source.Name = "cut";
  source.Description = "d";
  // Two events put some of the cuts below inside the history, between and within its records.
  source.History.Add(new VDocStoryEvent);
  source.History.Add(new VDocStoryEvent);
  const Bytes whole = Packed(source);
  for (size_t length = 1; length < whole.size(); ++length) {
    VDocInfo document;
    capture.Clear();
    AMemPack pack;
    Fill(pack, Bytes(whole.begin(), whole.begin() + length));
    document.UnPack(&pack);
    ASSERT_FALSE(document.IsValid()) << length;
    // One damaged stream gives one box: when the form has reported the cut, the document does not
    // add its own.
    ASSERT_EQ(capture.boxes.size(), 1u) << length;
    const std::string& text = capture.boxes[0].text;
    // The document's box, or the form's own where the cut falls inside the form.
    EXPECT_TRUE(text.rfind(kPartly, 0) == 0 || text.rfind(kFormPartly, 0) == 0 ||
                text.rfind(kFormTag, 0) == 0 ||
                (length < 2 && text == kNotADocument))
        << length << ": " << text;
    // Wherever the cut falls, the document still has a form that points back to it, so code using
    // either pointer needs no special case after a failed read.
    ASSERT_NE(document.Form, nullptr);
    EXPECT_EQ(document.Form->Document, &document);
  }
  // Read as far as the name, the document keeps it; a full stream is valid again.
  VDocInfo document;
  AMemPack pack;
  // The last four bytes are the reception time, so the name and both events come before the cut
  // and are kept.
  Fill(pack, Bytes(whole.begin(), whole.end() - 4));
  document.UnPack(&pack);
  EXPECT_EQ(document.Name, "cut");
  EXPECT_EQ(document.History.Count(), 2);
  EXPECT_FALSE(document.IsValid());
  AMemPack full;
  Fill(full, whole);
  document.UnPack(&full);
  EXPECT_TRUE(document.IsValid());
}

TEST_F(DocumentFaults, AHistoryAnnouncingMoreThanItHoldsIsRefused) {
  VDocInfo source;
  const Bytes whole = Packed(source);
  // The history vector follows the state word; announce 16000 events with none there.
  const Bytes head(whole.begin(), whole.end() - 12 - 4);
  // The head stops 16 bytes before the end: 4 bytes of the empty vector's header and 12 bytes of
  // the three times. After the false count only those 12 bytes follow, far too few for 16000
  // events.
  const Bytes stream = Cat({head, Le16(16000), Le16(1), Le32(1), Le32(2), Le32(3)});
  VDocInfo document;
  AMemPack pack;
  Fill(pack, stream);
  document.UnPack(&pack);
  EXPECT_FALSE(document.IsValid());
  EXPECT_EQ(document.History.Count(), 0);

  // Another class in the history is dropped and makes the document not valid.
  const Bytes foreign = Cat({head, Vec({Obj(4, Str("x"))}), Le32(1), Le32(2), Le32(3)});
  AMemPack other;
  Fill(other, foreign);
  // The same document is read into again, so this also shows that a failed read doesn't prevent
  // the next one.
  document.UnPack(&other);
  EXPECT_FALSE(document.IsValid());
  EXPECT_EQ(document.History.Count(), 0);
}

TEST_F(DocumentFaults, RenameDocRewritesTheNameOnly) {
  VDocInfo source;
  source.Name = "before";
  source.Form->Name = "form name";
  source.History.Add(new VDocStoryEvent);
  AMemPack record;
  source.Pack(&record);
  const std::string path = in + "doc.kdd";
  // The record goes through a real file because RenameDoc takes a path and works on the disk, not
  // on a document in memory.
  ASSERT_TRUE(dm::SaveRecordFile(path.c_str(), record));

  EXPECT_EQ(VDocInfo::RenameDoc(path.c_str(), "after"), 1);
  AMemPack back;
  ASSERT_TRUE(dm::LoadRecordFile(path.c_str(), back));
  VDocInfo renamed;
  renamed.UnPack(&back);
  ASSERT_TRUE(renamed.IsValid());
  EXPECT_EQ(renamed.Name, "after");
  // The form has a name of its own in the same stream. It must survive, as must the history and
  // the identity checked below.
  EXPECT_EQ(renamed.Form->Name, "form name");
  EXPECT_EQ(renamed.History.Count(), 1);
  EXPECT_EQ(renamed.Id.compare(&source.Id), 0);
  // The new contents are written beside the document under this name, and nothing of it may remain
  // after a success.
  EXPECT_FALSE(IsFile(path + ".new"));
}

TEST_F(DocumentFaults, RenameDocLeavesADamagedOrMissingFileUntouched) {
  const std::string damaged = in + "damaged.kdd";
  // The first word, 8, matches the number of bytes after the eight-byte start, so the length is
  // consistent. The contents begin with 'O', 'F' where a document has 0x4F, 0x44, that is 'O',
  // 'D'.
  const FileBytes garbage = {8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'O', 'F', 1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(PutBytes(damaged, garbage));
  EXPECT_EQ(VDocInfo::RenameDoc(damaged.c_str(), "x"), 0);
  EXPECT_EQ(GetBytes(damaged), garbage);
  const std::string cut = in + "cut.kdd";
  // The first word announces 200 bytes but the file ends after six, so this one fails while being
  // loaded.
  ASSERT_TRUE(PutBytes(cut, {200, 0, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(VDocInfo::RenameDoc(cut.c_str(), "x"), 0);
  EXPECT_EQ(GetBytes(cut), FileBytes({200, 0, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(VDocInfo::RenameDoc((in + "none.kdd").c_str(), "x"), 0);
  // A failed rename must not leave an empty file where there was none.
  EXPECT_FALSE(IsFile(in + "none.kdd"));
}

TEST_F(DocumentFaults, RenameDocKeepsTheOldFileWhenTheWriteFails) {
  VDocInfo source;
  source.Name = "before";
  AMemPack record;
  source.Pack(&record);
  const std::string path = in + "doc.kdd";
  ASSERT_TRUE(dm::SaveRecordFile(path.c_str(), record));
  const FileBytes old = GetBytes(path);
  for (int shortWrite : {0, 1}) {
    // The faults live for one pass of the loop, so the second kind starts afresh and the checks
    // after the loop read the disk without them.
    AFaultPlatform faults;
    if (shortWrite)
      faults.shortWrite = 1;
    else
      faults.failWrite = 1;
    EXPECT_EQ(VDocInfo::RenameDoc(path.c_str(), "after"), 0) << shortWrite;
  }
  // Checked after both failures: the old bytes are replaced only once the new file is complete,
  // and the unfinished one is removed.
  EXPECT_EQ(GetBytes(path), old);
  EXPECT_FALSE(IsFile(path + ".new"));
}

}  // namespace
