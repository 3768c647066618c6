// The other program of the clipboard tests: a grid over "p<row>c<col>" texts, with
// "Привет" at row 2, column 2. "copy" copies rows 1 and 2, columns 2 and 3, and ends;
// "paste <file>" pastes at its first cell and writes each put as "row col text" (UTF-8).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gxgrid.h"
#include "owl.h"
#include "textbound.h"

namespace {

class TPeerGrid : public VGridex {
 public:
  explicit TPeerGrid(TWindow* parent) : VGridex(parent) { ReadOnly = 0; }
  int DBGetCell(char* buffer, uint row, uint col) override {
    const std::string text =
        row == 2 && col == 2 ? "\xCF\xF0\xE8\xE2\xE5\xF2" : "p" + std::to_string(row) + "c" + std::to_string(col);
    std::strcpy(buffer, text.c_str());
    return 0;
  }
  int DBPutCell(char* text, uint row, uint col) override {
    Puts += std::to_string(row) + " " + std::to_string(col) + " " + cp::Utf8From1251(text) + "\n";
    return 0;
  }
  uint DBGetRows() override { return 5; }
  void DBInitCols() override {
    for (int i = 0; i < 4; ++i) Columns.Add(new VViewCol);
  }
  std::string Puts;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TApplication app("gxclip_peer");
  auto* frame = new TFrameWindow(nullptr, "peer");
  auto* grid = new TPeerGrid(frame);
  if (!frame->Create()) return 3;
  int result = 0;
  if (std::strcmp(argv[1], "copy") == 0) {
    grid->StartSelection(1, 2);
    grid->EndSelection(2, 3);
    grid->CopyToClipboard();
  } else if (std::strcmp(argv[1], "paste") == 0 && argc > 2) {
    grid->PasteFromClipboard();
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 4;
    std::fputs(grid->Puts.c_str(), out);
    std::fclose(out);
  } else {
    result = 2;
  }
  delete frame;
  return result;
}
