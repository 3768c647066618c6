#pragma once
// A receiving workstation for tests: the user IVANOV.MSK with a session directory and
// a window that the platform stands in for, and envelopes put into the post office and
// the local boxes through the box-file writers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7box.h"
#include "q7ml.h"

namespace q7test {

// What the window saw of one message.
struct Seen {
  unsigned message = 0;
  bool end = false;  // lParam 0
  uint16_t box = 0;
  uint8_t status = 0;
  int32_t storePosition = 0, indexPosition = 0;
  std::string subject, sender;
  std::vector<std::string> names, stored, contents;  // contents read while it was handled
  uint8_t flags = 0;                                 // of the first file
  std::vector<std::string> addresses;
};

// The window: answers header messages with headerAnswer (the header is freed, as a
// window does) and received ones with receivedAnswer.
class WindowPlatform : public FakePlatform {
 public:
  intptr_t headerAnswer = 1, receivedAnswer = 1;
  std::vector<Seen> seen;
  std::vector<EmEnvelope*> headers;  // taken over from the header messages
  std::function<void()> onReceived;
  intptr_t SendToWindow(void* window, unsigned message, uintptr_t wParam,
                        intptr_t lParam) override;
  std::vector<Seen> Of(unsigned message) const;
};

inline void* const kWindow = reinterpret_cast<void*>(0x4711);

struct PostedFile {
  std::string name, ext, content;
  bool packed = false;
};

class Receiving : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the session (window and directory as given) and connects it.
  int16_t Start(void* window = kWindow, bool directory = true, int16_t userType = 1,
                bool connect = true);
  // A stored envelope from sender NAME.HOST to the addressees (state 2 each) with its
  // files copied into the post office's MAILFIL: appended to MAIL.BOX, with a kind-6
  // index record in each box named. Returns the store position.
  int32_t Post(const std::string& sender, const std::vector<std::string>& addressees,
               const std::vector<PostedFile>& files, const std::string& subject = "Plans",
               const std::vector<std::string>& boxes = {"IVANOV.BOX"});
  // A stored envelope of the fixture's stamp from sender NAME.HOST, identified by the stamp.
  q7::MailBox Envelope(uint8_t kind, const std::string& sender, const std::string& subject);
  // Adds the files to the record, each written as a new mail file into folder's MAILFIL.
  void AddFiles(q7::MailBox* record, const std::vector<PostedFile>& files,
                const std::string& folder, uint8_t mark);
  // Appends a record to a box or store file; the offset it went to.
  int32_t AppendIndex(const std::string& path, const q7::UserBox& record);
  int32_t AppendStored(const std::string& path, q7::MailBox record);
  // A local copy (box code 16 unless said) in LMAIL.BOX and LOCAL.BOX with its files.
  int32_t SaveLocal(const std::vector<PostedFile>& files, uint8_t kind = 16, uint8_t status = 7,
                    const std::string& subject = "Local");
  q7::MailBox StoredAt(const std::string& path, int32_t position);
  q7::UserBox IndexAt(const std::string& path, int32_t position);
  // Lists a box and gives the headers (owned by the test, freed at tear-down).
  std::vector<EmEnvelope*> Headers(uint16_t box);
  bool Saw(const char* utf8) const;
  // Makes the second file item of the first stored envelope of a store name the first's mail file.
  void NameFirstMailFileTwice(const std::string& store);
  std::vector<std::string> Files(const std::string& directory) const;

  WindowPlatform fake;
  MailFixture mail;
  std::string session;  // the session directory
  int16_t handle = 0;
  EmDate stamp = {21, 12, 26, 10, 0, 0};  // the next envelope's stamp; each Post moves it on
  uint32_t nextMailFile = 10;
};

}  // namespace q7test
