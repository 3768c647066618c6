#pragma once
// The general code (event 1) of the script benchmarks: 500 lines of shared helpers, as a
// form's or field's general code holds them.
#include <string>

namespace bench {

inline std::string GeneralCode() {
  std::string code = "DIM shared(20)\r\n";
  int lines = 1;
  for (int f = 0; lines + 8 <= 500; ++f) {
    const std::string n = std::to_string(f);
    code += "Function Helper" + n +
            "(a, b)\r\n"
            "  s = \"\"\r\n"
            "  IF a > b THEN\r\n"
            "    s = Left(\"abcdef\", 3) & Str(a)\r\n"
            "  ELSE\r\n"
            "    s = UCase(\"xyz\") & Mid(\"hello\", 2, 2)\r\n"
            "  END IF\r\n"
            "End Function\r\n";
    lines += 8;
  }
  while (lines < 500) code += "REM filler\r\n", ++lines;
  return code;
}

}  // namespace bench
