#pragma once
// The small floating frame around one modeless tool window of the explorer: sized to its
// client, titled with the client's title, centred on the screen, hidden when minimised,
// and dropped from its owner's list of frames when it closes.
#include "owl.h"

// Posted to the owner: wParam 0, lParam the closing frame.
inline constexpr UINT KD_FrameClosed = 1299;
// Sent to the client: wParam 0, lParam a buffer of kFrameTitleBuffer bytes for its title.
inline constexpr UINT KD_GetFrameTitle = 1298;
inline constexpr int kFrameTitleBuffer = 112;

class FrameDlg : public TFrameWindow {
 public:
  FrameDlg(TWindow* owner, TWindow* client, int hasParent);
  // Closes only when the client agrees (a running search first stops).
  bool CanClose() override;
  // The client's answer to KD_GetFrameTitle, its title in the buffer.
  virtual LRESULT GetClientTitle(char* buffer);

 protected:
  void SetupWindow() override;
  void EvSize(uint sizeType, TSize& size);

  TWindow* Owner;
  TWindow* Client;

  DECLARE_RESPONSE_TABLE(FrameDlg);
};
