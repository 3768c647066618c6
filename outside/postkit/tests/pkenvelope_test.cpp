/*
 * Checks how received envelopes look through PKEnvelope, IsPlainMail and GetEnvelopeId. Each test
 * builds a transport envelope by hand, reads it through the wrapper and then frees it, in that
 * order, because the wrapper needs the envelope to outlive it. Damaged headers and null pointers
 * have to give empty or partial answers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "a_str.h"
#include "a_vector.h"
#include "postkit.h"

namespace {

// The caller owns the envelope and releases it with EMLFreeEnvelope. A null stored name stands for
// an item that has only its listed name.
EmEnvelope* Envelope(std::initializer_list<std::pair<const char*, const char*>> files, uint8_t kind) {
  EmEnvelope* e = EmNewEnvelope();
  for (const auto& [name, stored] : files) EmAddFileItem(e->files, EmMakeFileItem(name, stored, 0, kind));
  return e;
}

std::vector<std::string> Files(const EmEnvelope* e) {
  PKEnvelope wrapper(e);
  AVector out;
  wrapper.GetFiles(&out);
  std::vector<std::string> names;
  for (int i = 0; i < out.Count(); ++i)
    names.push_back(static_cast<AString*>(out[static_cast<short>(i)])->Val());
  return names;
}

TEST(PKEnvelopeWrapper, ListedNamesAndDeliveredPaths) {
  // The listed item has a bare stored name and answers with its file name; the delivered one below
  // has a full stored path and answers with that.
  EmEnvelope* listed = Envelope({{"KD_SEND.TMP", "m000012.fil"}, {"NOTE.TXT", nullptr}}, 0);
  EXPECT_EQ(Files(listed), (std::vector<std::string>{"KD_SEND.TMP", "NOTE.TXT"}));
  EmEnvelope* delivered = Envelope({{"KD_SEND.TMP", "C:\\TMP\\PK00001\\KD_SEND.TMP"}}, 0);
  std::memcpy(delivered->id, "PK2", 3);
  delivered->idLength = 3;
  EXPECT_EQ(Files(delivered), (std::vector<std::string>{"C:\\TMP\\PK00001\\KD_SEND.TMP"}));
  delivered->size = 77;
  // Day, month, year, hour, minute, second: 2 January 1970 at 00:00:05, which is one day of 86400
  // seconds plus 5.
  delivered->date = {2, 1, 70, 0, 0, 5};
  PKEnvelope wrapper(delivered);
  EXPECT_EQ(wrapper.Size, 77);
  EXPECT_EQ(wrapper.GetSendTime(), 86400 + 5);
  EXPECT_EQ(wrapper.GetKind(), 2);
  EMLFreeEnvelope(listed);
  EMLFreeEnvelope(delivered);
}

TEST(PKEnvelopeWrapper, PlainMailByTheKindOfSend) {
  using namespace std::string_literals;
  // A fetched envelope's identifier is the sent one lengthened to 12 with zero bytes.
  struct Case {
    // A std::string keeps the zero bytes of the padded cases, so its size gives the true
    // identifier length; a C string would end at the first zero.
    std::string id;
    bool files;
    int plain;
  } const cases[] = {{"PK2", true, 0}, {"PK1", true, 1}, {"", true, 1}, {"PK2", false, 1},
                     {"PK2XYZ", true, 1}, {"XX2", true, 1},
                     {"PK2\0\0\0\0\0\0\0\0\0"s, true, 0}, {"PK1\0\0\0\0\0\0\0\0\0"s, true, 1},
                     {"PK2\0\0\0\0\0\0\0\0X"s, true, 1}, {"PK\0"s, true, 1}};
  for (const Case& c : cases) {
    EmEnvelope* e = c.files ? Envelope({{"A.TXT", nullptr}}, 0) : Envelope({}, 0);
    e->idLength = static_cast<uint8_t>(c.id.size());
    std::memcpy(e->id, c.id.data(), e->idLength);
    EXPECT_EQ(IsPlainMail(e) != 0, c.plain != 0) << c.id.c_str() << " " << c.id.size() << c.files;
    EMLFreeEnvelope(e);
  }
  EXPECT_NE(IsPlainMail(nullptr), 0);
}

TEST(PKEnvelopeWrapper, IdentifiersOfOneMailboxDiffer) {
  std::set<std::string> seen;
  EmEnvelope* e = EmNewEnvelope();
  // The second to sixth dates each differ from the first in one field: second, minute, day, month
  // or year. A prefix that dropped one of these would repeat.
  const EmDate dates[] = {{1, 1, 26, 10, 0, 0}, {1, 1, 26, 10, 0, 1}, {1, 1, 26, 10, 1, 0},
                          {2, 1, 26, 10, 0, 0}, {1, 2, 26, 10, 0, 0}, {1, 1, 27, 10, 0, 0},
                          {31, 12, 99, 23, 59, 59}, {1, 1, 0, 0, 0, 0}};
  for (const EmDate& d : dates) {
    e->date = d;
    std::string id = GetEnvelopeId(e).Val();
    ASSERT_GE(id.size(), 6u);
    EXPECT_TRUE(seen.insert(id.substr(0, 6)).second) << id;
  }
  EMLFreeEnvelope(e);
}

// What a peer's box file may hold: more files announced than the table has, a null item.
TEST(PKEnvelopeWrapper, DamagedHeadersGiveWhatIsThere) {
  EmEnvelope* e = Envelope({{"KD_SEND.TMP", nullptr}, {"B.TXT", nullptr}}, 2);
  // Kept so that it can be put back: the item and the true count of 2 must be restored before
  // EMLFreeEnvelope walks the table.
  EmFileItem* second = e->files->items[1];
  e->files->items[1] = nullptr;
  e->files->count = 500;
  EXPECT_EQ(Files(e), (std::vector<std::string>{"KD_SEND.TMP"}));
  e->files->items[1] = second;
  e->files->count = 2;
  delete[] e->sender.address;
  e->sender.address = nullptr;
  EXPECT_EQ(PKEnvelope(e).Sender, "");
  EMLFreeEnvelope(e);
  EXPECT_TRUE(Files(nullptr).empty());
}

}  // namespace
