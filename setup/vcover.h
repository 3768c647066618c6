#pragma once
// The full-screen cover of the update run: a blue gradient with the title. Creating the
// window performs the whole run and then posts the quit message.
#include <memory>
#include <string>

#include "owl.h"

// The cover palette: 64 shades of blue (version 0x300), each PC_NOCOLLAPSE.
PALETTEENTRY CoverPaletteEntry(int index);
// The palette entry of line y of a client area of the given height.
int CoverPaletteIndex(int y, int height);
// Paints the gradient and the title over the area; with a palette (a palette device) the
// lines take its entries, otherwise RGB(0, 0, shade).
void PaintCover(TDC& dc, const TRect& area, const TPalette* palette);

class VCover : public TFrameWindow {
 public:
  // The folder the updater takes its files from (ending in a backslash) and its own name.
  VCover(std::wstring disketteFolder, std::wstring ownName);
  ~VCover() override;

 protected:
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  bool EvQueryNewPalette();
  void EvPaletteChanged(HWND hWndPalChg);

 private:
  void Update();
  void ShowCopyFailure(const std::wstring& path, int32_t code);

  std::unique_ptr<TPalette> Palette;
  bool PaletteDevice;
  std::wstring DisketteFolder;
  std::wstring OwnName;

  DECLARE_RESPONSE_TABLE(VCover);
};
