// Index and stored-envelope records from arbitrary bytes: read through the streams,
// built into header envelopes for every box code, turned back into records, then
// written and read again, which must give the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "q7box.h"
#include "q7platform.h"

namespace {

std::string Slurp(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
    std::fclose(file);
  }
  return bytes;
}

// The inner block destroys the stream before Slurp opens the same path, so the bytes read back
// include whatever the stream writes out on destruction.
std::string WrittenBytes(const std::string& path, const q7::MailBox& record) {
  {
    TFOstream out(path, q7::kOutCreate, 256, q7::kShareDenyWR);
    q7::WriteMailBox(out, record);
  }
  return Slurp(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps fuzzers running side by side in one folder from overwriting each other's
  // files.
  static const std::string input = "q7ml_mailbox_fuzz." + std::to_string(getpid()) + ".in";
  static const std::string output = "q7ml_mailbox_fuzz." + std::to_string(getpid()) + ".out";
  if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  TFIstream in(input, 512, q7::kShareDenyNone);
  q7::UserBox index;
  q7::ReadUserBox(in, &index);
  static const uint16_t kBoxes[] = {1, 2, 3, 5, 16, 17, 18, 255};
  static const int16_t kUsers[] = {1, 4, 7};
  // Records follow the index in the same stream, so the index has to be read first. At most four
  // are taken, and the first failed read ends the loop.
  for (int n = 0; n < 4; ++n) {
    q7::MailBox record;
    if (!q7::ReadMailBox(in, &record)) break;
    std::string once = WrittenBytes(output, record);
    {
      TFIstream again(output, 256, q7::kShareDenyNone);
      q7::MailBox reread;
      if (!q7::ReadMailBox(again, &reread)) __builtin_trap();
      // The reference is the first written form, not the input bytes. `once` is a separate string,
      // so rewriting the output file here doesn't change it.
      if (WrittenBytes(output, reread) != once) __builtin_trap();
    }
    for (uint16_t box : kBoxes)
      for (int16_t user : kUsers) {
        EmEnvelope* header = q7::EnvelopeFromRecords(index, 13, record, box, user);
        // The record is rebuilt from the copy, so a field the copy garbles reaches the checks
        // below. Header and copy are freed separately.
        EmEnvelope* copy = EmCopyEnvelope(header);
        q7::MailBox back = q7::MailBoxFromEnvelope(*copy);
        q7::UserBox backIndex = q7::UserBoxFromEnvelope(*copy, static_cast<uint8_t>(box));
        (void)backIndex;
        std::string bytes = WrittenBytes(output, back);
        TFIstream again(output, 256, q7::kShareDenyNone);
        q7::MailBox reread;
        if (!q7::ReadMailBox(again, &reread)) __builtin_trap();
        // The size is computed from the reread record, so it must agree with what the writer
        // really put on disk.
        if (reread.DiskSize() != bytes.size()) __builtin_trap();
        EMLFreeEnvelope(copy);
        EMLFreeEnvelope(header);
      }
  }
  std::remove(output.c_str());
  return 0;
}
