/*
 * Checks what postkit answers when no mail session could be started: starting, opening a book and
 * sending give 0, and the closing calls can still be made.
 */
#include <gtest/gtest.h>

#include "a_str.h"
#include "a_vector.h"
#include "postkit.h"

namespace {

TEST(PKTransport, WithoutTransportNothingPretendsToWork) {
  EXPECT_EQ(InitMail(nullptr, "C:\\TEMP\\", 3), 0);
  EXPECT_EQ(OpenAddressBook("C:\\addrbook\\addrbook.dhd"), 0);
  PKAddress server("OLD.SRV");
  GetServerAddress(&server);
  EXPECT_EQ(server.Count(), 0);
  CloseAddressBook();
  DoneMail();
}

TEST(PKTransport, SendWithoutTransportFails) {
  AVector files;
  files.Add(new AString("C:\\TEMP\\kd_send.tmp"));
  PKAddress to("IVANOV.MSK");
  PKEnvelope envelope(files, to, 2, "subject");
  EXPECT_EQ(envelope.Send(), 0);

  // An envelope built from nothing has no files and a send time of 0.
  PKEnvelope received;
  AVector out;
  received.GetFiles(&out);
  EXPECT_EQ(out.Count(), 0);
  EXPECT_EQ(received.GetSendTime(), 0);
}

}  // namespace
