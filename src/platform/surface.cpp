// Surfaces and their state (sizes, colours, pen), regions and brushes, and
// fills by region.
#include <algorithm>

#include "platform/deferred.h"
#include "platform/internal.h"
#include "platform/spans.h"
#include "platform/video.h"
#include "platform/window.h"

Surface frmMain, picMain, picBar, picChip, picHelp;

namespace {

// A surface's pixels are made now, or (Later) by its first Clear: the help
// card's half a megabyte waits for a player who asks for it.
enum class Pixels : uint8_t { Now, Later };

// Leaves the surface dirty with its pen at the origin, whether or not its pixels are made yet.
void SetUp(Surface& s, int width, int height, Color back, int points, Pixels when = Pixels::Now) {
  s.Width = width;
  s.Height = height;
  s.BackColor = back;
  s.ForeColor = 0xFFFFFF;
  s.FontSize = points;
  s.CurrentX = 0;
  s.CurrentY = 0;
  s.Dirty = true;
  if (when == Pixels::Later) {
    // Swapping with an empty vector gives the memory back too; clear() would keep the capacity.
    std::vector<Color>().swap(s.Pixels);
    return;
  }
  s.Pixels.assign(static_cast<size_t>(width) * height, back);
  Clear(s);
}

}  // namespace

// The text face is chosen last because UseTextFace only selects the Japanese face, which InitText
// must have opened. When InitText fails the surfaces are already set up, and error, if given,
// holds the line to show.
bool InitPlatform(std::string* error) {
  SetUp(frmMain, 320, 400, 0x000000, 12);
  SetUp(picMain, 320, 320, 0x000000, 12);
  SetUp(picBar, 320, 80, 0x808080, 24);
  SetUp(picChip, 96, 48, 0x000000, 12);
  SetUp(picHelp, 320, 400, 0x000000, 12, Pixels::Later);
  ShowCard(false);
  if (!InitText(error)) return false;
  return UseTextFace(TextFace::Japanese, error);
}

void Clear(Surface& s) {
  if (Drawing()) {
    // The first Clear while drawing makes the pixels of a surface set up with Later; until then
    // FillRgn and Print paint nothing on it.
    if (s.Pixels.empty()) s.Pixels.assign(static_cast<size_t>(s.Width) * s.Height, s.BackColor);
    const PointI all[4] = {{0, 0}, {s.Width, 0}, {s.Width, s.Height}, {0, s.Height}};
    const bool whole = s.Pixels.size() == static_cast<size_t>(s.Width) * s.Height;
    // Only a buffer of exactly Width * Height pixels goes through the queue, as a four-cornered
    // region over the whole surface; otherwise whatever pixels exist are filled directly.
    if (whole && Deferring(&s)) QueueFill(CreatePolygonRgn(all, 4, ALTERNATE), s.BackColor, true);
    else FillRun(s.Pixels.data(), s.Pixels.data() + s.Pixels.size(), s.BackColor);
  }
  // The pen and the dirty mark are reset even when nothing is being drawn.
  s.CurrentX = 0;
  s.CurrentY = 0;
  s.Dirty = true;
}

void SetTextColor(Surface& s, Color c) { s.ForeColor = c & 0xFFFFFF; }
void SetFontSize(Surface& s, int points) { s.FontSize = std::clamp(points, 1, 200); }
void SetTextPos(Surface& s, float x, float y) {
  s.CurrentX = x;
  s.CurrentY = y;
}

void Refresh(Surface& s) { s.Dirty = true; }
int ScaleWidth(const Surface& s) { return s.Width; }
DC GetDC(Surface& s) { return &s; }

// PolygonSpans walks exactly four points by the even-odd rule, so any other count or fill mode
// gets a default Region.
Region CreatePolygonRgn(const PointI* pts, int count, int fillMode) {
  Region rgn;
  if (pts == nullptr || count != 4 || fillMode != ALTERNATE) return rgn;
  rgn.kind = Region::Polygon;
  for (int i = 0; i < 4; ++i) rgn.pts[i] = pts[i];
  return rgn;
}

Region CreateEllipticRgnIndirect(const RectI& r) {
  Region rgn;
  rgn.kind = Region::Ellipse;
  rgn.rect = r;
  return rgn;
}

Brush CreateSolidBrush(Color c) { return Brush{c & 0xFFFFFF, true}; }

void FillRgn(DC dc, const Region& rgn, const Brush& brush) {
  if (!Drawing()) return CheckFill(dc, rgn, brush);
  // This also drops fills on a surface whose pixels are not made yet, such as picHelp before its
  // first Clear.
  if (dc == nullptr || !brush.valid || dc->Pixels.empty()) return;
  if (rgn.kind != Region::Polygon && rgn.kind != Region::Ellipse) return;
  if (Deferring(dc)) QueueFill(rgn, brush.color, false);
  else FillRegionNow(*dc, rgn, brush.color);
  dc->Dirty = true;
}

void DeleteObject(Region& rgn) { rgn = Region{}; }
void DeleteObject(Brush& brush) { brush = Brush{}; }

std::vector<Color> WindowImage() {
  // Queued fills and stretches must reach the pixels before they are read below.
  PaintDeferred();
  std::vector<Color> image(static_cast<size_t>(320) * 400, 0);
  auto place = [&image](const Surface& s, int top) {
    if (s.Pixels.empty()) return;  // never drawn: black, as the window shows it
    for (int yy = 0; yy < s.Height && top + yy < 400; ++yy)
      for (int xx = 0; xx < s.Width && xx < 320; ++xx)
        image[static_cast<size_t>(top + yy) * 320 + xx] = s.Get(xx, yy);
  };
  if (CardShown()) {
    place(picHelp, 0);
  } else {
    place(picMain, 0);
    // picBar's 80 rows start right under picMain's 320, filling the 400 rows of the image.
    place(picBar, 320);
  }
  return image;
}
