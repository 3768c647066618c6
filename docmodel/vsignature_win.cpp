// Printing of the signature field.
#include "owlgdi.h"
#include "vdraw_win.h"
#include "vsignature.h"

void VSignatureInfo::Print(TDC& dc, int, TRect&) {
  // Fills FontCache, which the text below needs.
  SetupInfo();
  const int l = Attr.X, t = Attr.Y, r = Attr.X + Attr.W, b = Attr.Y + Attr.H;
  // The frame lies one unit outside the field on each side, around the black box.
  VRect around(l - 1, t - 1, r + 1, b + 1);
  Frame.SetBoundRect(around);
  Frame.Draw(dc, nullptr);
  TPen pen(vdraw::kBlack);
  vdraw::Selected sp(dc, pen.GetHandle());
  vdraw::Selected sb(dc, ::GetStockObject(NULL_BRUSH));
  dc.Rectangle(l, t, r, b);
  // Without a font the frame and box remain and the name is left out.
  if (!FontCache) return;
  vdraw::Selected sf(dc, FontCache->GetHandle());
  dc.DrawText(Signer.Val(), -1, TRect(l, t, r, b), DT_CENTER | DT_VCENTER);
}
