#pragma once
// A connected session of IVANOV.MSK on a post office with the user PETROV, a
// gateway SPB (which also reaches KIV), packing off, and envelopes to send from
// files in DOCS. Helpers read the boxes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7box.h"
#include "q7ml.h"
#include "q7send.h"

namespace q7test {

class Sending : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a session of the user type (window 0x51 unless none) and connects it.
  int16_t Start(int16_t userType = 1, bool connect = true, void* window = kWindow);
  // A new envelope (status 16) from IVANOV.MSK with files of the given sizes and
  // the addressees (kind 3 for texts with a backslash).
  EmEnvelope* NewEnvelope(const std::vector<size_t>& sizes, const std::vector<const char*>& to,
                          const char* subject = "PLAN");

  std::string Office(const std::string& name) const { return mail.office + "\\" + name; }
  std::string Local(const std::string& name) const { return mail.local + "\\" + name; }
  std::vector<q7::UserBox> Index(const std::string& path) const;
  // The stored envelopes of a store file, in order; stops at a record that does not read.
  std::vector<q7::MailBox> Stored(const std::string& path) const;
  std::vector<std::string> Files(const std::string& directory) const;
  // The header of the outbox record at i, as a listing would give it (box 17).
  EmEnvelope* Outgoing(size_t i) const;
  size_t SentMessages() const;
  bool Saw(const char* utf8) const;

  static inline void* const kWindow = reinterpret_cast<void*>(0x51);
  FakePlatform fake;
  MailFixture mail;
  std::string docs;
  int16_t handle = 0;
};

}  // namespace q7test
