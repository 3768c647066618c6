// Arbitrary bytes as a received "ARD10.TMP" or "csc10.tmp" (first byte even or odd; the
// rest is the file). The message file is read as LoadFromFile reads it, short of the
// document's script; the command goes through LoadFromFile with a crafted envelope. A
// message that reads packs to bytes that read again to the same bytes; what does not
// read keeps no document and no files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "a_pack.h"
#include "dmfile.h"
#include "vdecor.h"
#include "platform_capture.h"
#include "postkit.h"
#include "vdoc.h"
#include "vservermsg.h"

namespace {

void CheckMessage(const char* path) {
  AMemPack record;
  if (!dm::LoadRecordFile(path, record)) return;
  VServerMsg message;
  message.Document = new VDocInfo;
  message.UnPack(&record);
  if (!message.IsValid()) return;
  AMemPack first;
  message.Pack(&first);
  VServerMsg again;
  again.Document = new VDocInfo;
  again.UnPack(&first);
  if (!again.IsValid()) std::abort();
  AMemPack second;
  again.Pack(&second);
  if (first.Length() != second.Length() ||
      (first.Length() && std::memcmp(first.GetData(), second.GetData(), first.Length()) != 0))
    std::abort();
}

void CheckCommand(const char* path) {
  EmEnvelope* received = EmNewEnvelope();
  EmAddFileItem(received->files, EmMakeFileItem("csc10.tmp", path, 0, 0));
  {
    PKEnvelope envelope(received);
    VClientServerCommand command;
    const int read = command.LoadFromFile(&envelope);
    if (!read && (command.Command != kInvalidCommand || command.Files.Count() != 0)) std::abort();
  }
  EMLFreeEnvelope(received);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  static const int registered = DOCMODELEXTERNALREGISTER();
  (void)registered;
  if (size < 1) return 0;
  const bool command = data[0] & 1;
  const char* path = command ? "fuzz_csc10.tmp" : "fuzz_ARD10.TMP";
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return 0;
  if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  if (command)
    CheckCommand(path);
  else
    CheckMessage(path);
  std::remove(path);
  return 0;
}
