// Placeholder definitions; replaced by the platform layer.
#include "platform/platform.h"
// Keeps four of the surfaces and gives the platform calls bodies that do no drawing. InitPlatform
// reports success without giving the surfaces a size, so they stay 0x0 with empty Pixels. Text
// measures 0 wide and moves no pen, regions come back as kind None, and both PNG writers return
// false.
Surface frmMain, picMain, picBar, picChip;
bool InitPlatform(std::string*) { return true; }
void Clear(Surface&) {}
void SetTextColor(Surface&, Color) {}
void SetFontSize(Surface&, int) {}
void SetTextPos(Surface&, float, float) {}
float TextWidth(Surface&, const std::string&) { return 0; }
void Print(Surface&, const std::string&, bool) {}
void Refresh(Surface&) {}
int ScaleWidth(const Surface& s) { return s.Width; }
// A DC is a plain Surface pointer, so it lasts only as long as the surface.
DC GetDC(Surface& s) { return &s; }
Region CreatePolygonRgn(const PointI*, int, int) { return {}; }
Region CreateEllipticRgnIndirect(const RectI&) { return {}; }
Brush CreateSolidBrush(Color c) { return {c, true}; }
void FillRgn(DC, const Region&, const Brush&) {}
void DeleteObject(Region&) {}
void DeleteObject(Brush&) {}
void StretchBlt(DC, int, int, int, int, DC, int, int, int, int, RasterOp) {}
std::vector<Color> WindowImage() { return {}; }
bool WritePng(const std::string&, const std::vector<Color>&, int, int) { return false; }
bool WriteWindowPng(const std::string&) { return false; }
