#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "probe.h"

namespace {

TEST(Runtime, ObjectsAndExceptionsCrossModules) {
  HMODULE dll = LoadLibraryW(L"rtprobe.dll");
  ASSERT_NE(dll, nullptr);
  auto make = reinterpret_cast<MakeProbeFn>(GetProcAddress(dll, "MakeProbe"));
  ASSERT_NE(make, nullptr);

  bool destroyed = false;
  std::unique_ptr<Probe> probe(make(&destroyed));
  std::string name = probe->Name();  // heap memory of the DLL, freed here
  EXPECT_EQ(name.size(), 40u);
  EXPECT_THROW(probe->Fail(), std::runtime_error);
  probe.reset();
  EXPECT_TRUE(destroyed);

  // Both modules use the one runtime DLL beside them, not a copy linked in.
  EXPECT_NE(GetModuleHandleW(L"libstdc++-6.dll"), nullptr);
  FreeLibrary(dll);
}

}  // namespace
