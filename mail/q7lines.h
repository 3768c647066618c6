#pragma once
// Debug-list lines of the library's own modules. The texts are written in the
// sources as UTF-8 and reach the list in code page 1251.
#include <string>

#include "q7ml.h"

namespace q7 {

// A 1251 copy of a UTF-8 text of the sources.
Q7ML_API std::string Ru(const char* utf8);
// One line; nothing is formatted or converted without a debug list.
Q7ML_API void Line(const char* utf8);
// printf-style over a UTF-8 format whose arguments are 1251 already; cut to fit.
Q7ML_API void LineF(const char* utf8Format, ...);

}  // namespace q7
