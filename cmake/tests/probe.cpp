/*
 * Makes an object inside the DLL whose heap string, exception and deletion reach the calling
 * module through virtual calls.
 */
#include <stdexcept>

#include "probe.h"

namespace {

class DllProbe : public Probe {
 public:
  explicit DllProbe(bool* destroyed) : destroyed_(destroyed) {}
  ~DllProbe() override { *destroyed_ = true; }
  std::string Name() const override { return std::string(40, 'p'); }  // past the short-string buffer
  void Fail() const override { throw std::runtime_error("from the probe"); }

 private:
  bool* destroyed_;
};

}  // namespace

// The caller owns the probe; destroyed must outlive it.
extern "C" __declspec(dllexport) Probe* MakeProbe(bool* destroyed) { return new DllProbe(destroyed); }
