// Stored script objects from outside: any bytes unpack as a VEventScript and a VESRef
// without reading past them; what unpacks packs again to the same object, never running.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "a_pack.h"
#include "scriptkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    AMemPack pack;
    if (size) pack.Write(data, static_cast<long>(size));
    VEventScript script;
    script.UnPack(&pack);
    if (script.IsValid()) {
      if (script.IsRunning()) std::abort();
      AMemPack again;
      script.Pack(&again);
      VEventScript back;
      back.UnPack(&again);
      if (!back.IsValid() || back.EventId != script.EventId || back.Flags != script.Flags ||
          std::strcmp(back.Script.Val(), script.Script.Val()) != 0)
        std::abort();
    }
  }
  {
    AMemPack pack;
    if (size) pack.Write(data, static_cast<long>(size));
    VESRef ref;
    ref.UnPack(&pack);
    if (ref.IsValid()) {
      AMemPack again;
      ref.Pack(&again);
      VESRef back;
      back.UnPack(&again);
      if (!back.IsValid() || back.Events.Count() != ref.Events.Count() ||
          back.Methods.Count() != ref.Methods.Count() || back.Properties.Count() != ref.Properties.Count())
        std::abort();
    }
  }
  return 0;
}
