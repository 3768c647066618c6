#pragma once
// UTF-16 of each byte of a code page; shared by the converters and their tests.
namespace cp::detail {
extern const char16_t kCp1251[256];
extern const char16_t kCp866[256];
}  // namespace cp::detail
