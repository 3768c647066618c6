// The explorer's commands that its shown document's canvas carries out: bold on the
// selected field, and the current page printed to a picture file.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "explorer_fixture.h"
#include "vdocelem.h"
#include "vdocview.h"
#include "vformwindow.h"

// The page is written under the name typed into the save dialog, ".bmp" added.
TEST_F(ExplorerTest, BoldAndPrintToFileReachTheShownDocumentsCanvas) {
  Open();
  CDocument* document = AddFillable(Work(), "Drawn", "drawn text");
  tree->SelectPlace(document, 0);
  ASSERT_EQ(explorer->PaneKind(), kPaneDocument);
  VFormWindow* canvas = explorer->DocumentPane()->Canvas;
  canvas->SelectElem("e");
  ASSERT_EQ(canvas->SelectKind, 2);
  const VLogFont& font = static_cast<VDocElem*>(canvas->Selected)->Info->LogFont;
  const auto before = font.lfWeight;
  explorer->SendMessage(WM_COMMAND, 3313);
  EXPECT_EQ(font.lfWeight, before == 700 ? 400 : 700);

  const std::filesystem::path typed = std::filesystem::current_path() / "explorer_page";
  const std::filesystem::path written = typed.string() + ".bmp";
  std::filesystem::remove(written);
  bool named = false;
  boxtest::OnBox([&](HWND box) {
    if (!named) {
      named = true;
      ::SetDlgItemTextW(box, 0x47C, win::Wide(typed.string()).c_str());
      ::SetDlgItemTextW(box, 0x480, win::Wide(typed.string()).c_str());
    }
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);  // the save dialog, then the box of a picture no program opens
    return false;
  });
  explorer->SendMessage(WM_COMMAND, 3321);
  PumpFor(50);
  ASSERT_TRUE(named) << "the save dialog came up";
  ASSERT_TRUE(std::filesystem::exists(written));
  std::ifstream in(written, std::ios::binary);
  std::string head(30, '\0');
  in.read(head.data(), 30);
  EXPECT_EQ(head.substr(0, 2), "BM");
  EXPECT_EQ(uint8_t(head[28]), 1) << "one bit a pixel";
  in.close();
  std::filesystem::remove(written);
}
