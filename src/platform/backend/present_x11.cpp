// The picture kept by the X server, which scales it into the window: the
// game writes it at 1x into memory it shares with the server (MIT-SHM), a
// pixmap the server draws from itself, or where it makes none the memory is
// copied into one of its own; RENDER puts it in the window at the fit's
// scale, nearest-neighbour. At 2x fullscreen SDL's window surface would
// have the game write 2 MB a frame for the server to copy once; this way the
// game writes a quarter of that and the scaled copy is the server's, its
// GPU's where it has one. Without either extension (a remote display, an
// odd visual), SDL's window surface stays.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/server_picture.h"

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The server's copy of the picture and what puts it in the window.
struct ServerPicture {
  Display* display = nullptr;
  Window window = 0;
  XShmSegmentInfo shm{};
  XImage* image = nullptr;
  Pixmap pixmap = 0;
  GC gc = nullptr;
  Picture from = 0, to = 0;
  int scale = 0;  // the scale the transform is set for
  bool attached = false;
  bool shared = false;  // the pixmap is the shared memory itself
};
ServerPicture server;

bool trapped = false;
int Trap(Display*, XErrorEvent*) {
  trapped = true;
  return 0;
}

bool Open(const SDL_SysWMinfo& info, bool shared, PixelTarget* pixels) {
  Display* d = info.info.x11.display;
  int major = 0, minor = 0, event = 0, error = 0;
  Bool sharedPixmaps = False;
  // Asked by name first: Xlib's own query says on stderr that it is missing.
  if (XQueryExtension(d, "MIT-SHM", &major, &event, &error) == 0 ||
      XShmQueryVersion(d, &major, &minor, &sharedPixmaps) == 0 ||
      XRenderQueryExtension(d, &event, &error) == 0 ||
      (shared && (sharedPixmaps == 0 || XShmPixmapFormat(d) != ZPixmap)))
    return false;
  XWindowAttributes attr;
  if (XGetWindowAttributes(d, info.info.x11.window, &attr) == 0) return false;
  XRenderPictFormat* format = XRenderFindVisualFormat(d, attr.visual);
  if (format == nullptr) return false;
  server.display = d;
  server.window = info.info.x11.window;
  server.image = XShmCreateImage(d, attr.visual, static_cast<unsigned>(attr.depth), ZPixmap,
                                 nullptr, &server.shm, kPictureWidth, kPictureHeight);
  XImage* im = server.image;
  const int host = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  if (im == nullptr || im->bits_per_pixel != 32 || im->byte_order != host ||
      im->bytes_per_line % 4 != 0 || ChannelShift(im->red_mask) < 0 ||
      ChannelShift(im->green_mask) < 0 || ChannelShift(im->blue_mask) < 0)
    return false;
  const size_t size = static_cast<size_t>(im->bytes_per_line) * kPictureHeight;
  server.shm.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (server.shm.shmid < 0) return false;
  void* memory = shmat(server.shm.shmid, nullptr, 0);
  // Gone when both sides let go, whenever the game ends: Linux lets the
  // server attach a segment already marked for removal.
  shmctl(server.shm.shmid, IPC_RMID, nullptr);
  if (reinterpret_cast<intptr_t>(memory) == -1) return false;  // shmat's failure
  server.shm.shmaddr = im->data = static_cast<char*>(memory);
  // A pixmap in the memory is one the server may draw on.
  server.shared = shared;
  server.shm.readOnly = shared ? False : True;
  // A server that cannot reach the memory (another machine's) refuses it
  // with an error, caught here rather than ending the game.
  XSync(d, False);
  trapped = false;
  XErrorHandler was = XSetErrorHandler(Trap);
  server.attached = XShmAttach(d, &server.shm) != 0;
  if (server.shared)
    server.pixmap = XShmCreatePixmap(d, server.window, im->data, &server.shm, kPictureWidth,
                                     kPictureHeight, static_cast<unsigned>(attr.depth));
  else
    server.pixmap = XCreatePixmap(d, server.window, kPictureWidth, kPictureHeight,
                                  static_cast<unsigned>(attr.depth));
  XGCValues values;
  values.graphics_exposures = False;
  server.gc = XCreateGC(d, server.pixmap, GCGraphicsExposures, &values);
  server.from = XRenderCreatePicture(d, server.pixmap, format, 0, nullptr);
  server.to = XRenderCreatePicture(d, server.window, format, 0, nullptr);
  XRenderSetPictureFilter(d, server.from, const_cast<char*>(FilterNearest), nullptr, 0);
  XSync(d, False);
  XSetErrorHandler(was);
  if (trapped || !server.attached) return false;
  pixels->pixels = reinterpret_cast<uint32_t*>(im->data);
  pixels->pitch = im->bytes_per_line / 4;
  pixels->width = kPictureWidth;
  pixels->height = kPictureHeight;
  pixels->redShift = ChannelShift(im->red_mask);
  pixels->greenShift = ChannelShift(im->green_mask);
  pixels->blueShift = ChannelShift(im->blue_mask);
  // A visual with alpha (depth 32) shows the picture opaque.
  pixels->opaque =
      attr.depth == 32 ? ~static_cast<uint32_t>(im->red_mask | im->green_mask | im->blue_mask) : 0;
  return true;
}

// Source pixels for a window pixel: its place over the scale. In RENDER's
// 16.16 fixed point 1/scale rounded to nearest picks the right source pixel
// for every window pixel up to 18x (worked through for each scale; Xlib's
// XDoubleToFixed truncates, which misses at 11x); above 12x the scale is
// the transform's divisor instead, exact at any size and slower for the
// server.
constexpr int kMostAffineScale = 12;
void SetScale(int scale) {
  if (scale == server.scale) return;
  server.scale = scale;
  const XFixed one = XDoubleToFixed(1.0);
  XTransform t{};
  if (scale <= kMostAffineScale) {
    t.matrix[0][0] = t.matrix[1][1] = static_cast<XFixed>(std::lround(65536.0 / scale));
    t.matrix[2][2] = one;
  } else {
    t.matrix[0][0] = t.matrix[1][1] = one;
    t.matrix[2][2] = XDoubleToFixed(scale);
  }
  XRenderSetPictureTransform(server.display, server.from, &t);
}

// X's rectangles are 16-bit, and no window is larger than 32767 a side.
XRectangle Rect16(int x, int y, int w, int h) {
  auto at = [](int v) { return static_cast<short>(std::clamp(v, 0, 32767)); };
  auto size = [](int v) { return static_cast<unsigned short>(std::clamp(v, 0, 32767)); };
  return {at(x), at(y), size(w), size(h)};
}

}  // namespace

bool OpenServerPicture(SDL_Window* window, PixelTarget* pixels) {
  CloseServerPicture();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  // The server drawing from the shared memory itself first; where it will
  // not, copying it into a pixmap of its own.
  for (const bool shared : {true, false}) {
    if (Open(info, shared, pixels)) return true;
    CloseServerPicture();
  }
  return false;
}

void ServerShow(const RowSpan* sent, int count, const PictureFit& fit, int width, int height,
                bool whole) {
  Display* d = server.display;
  if (d == nullptr) return;
  for (int i = 0; i < count && !server.shared; ++i)
    XShmPutImage(d, server.pixmap, server.gc, server.image, 0, sent[i].first, 0, sent[i].first,
                 kPictureWidth, static_cast<unsigned>(sent[i].end - sent[i].first), False);
  const int s = fit.scale;
  SetScale(s);
  const int w = kPictureWidth * s, h = kPictureHeight * s;
  auto put = [&](int first, int end) {
    XRenderComposite(d, PictOpSrc, server.from, None, server.to, 0, first * s, 0, 0, fit.left,
                     fit.top + first * s, static_cast<unsigned>(w),
                     static_cast<unsigned>((end - first) * s));
  };
  if (whole) {
    // The margins black, then all of the picture.
    const XRenderColor black{0, 0, 0, 0xFFFF};
    const XRectangle margins[] = {
        Rect16(0, 0, width, fit.top), Rect16(0, fit.top + h, width, height - fit.top - h),
        Rect16(0, fit.top, fit.left, h), Rect16(fit.left + w, fit.top, width - fit.left - w, h)};
    XRenderFillRectangles(d, PictOpSrc, server.to, &black, margins, 4);
    put(0, kPictureHeight);
  } else {
    for (int i = 0; i < count; ++i) put(sent[i].first, sent[i].end);
  }
  // The shared memory is written again only once the server has read it.
  XSync(d, False);
}

void CloseServerPicture() {
  Display* d = server.display;
  if (d != nullptr) {
    // After a refused start some of these never were: the server's word
    // on freeing them is no error of the game's.
    XSync(d, False);
    XErrorHandler was = XSetErrorHandler(Trap);
    if (server.to != 0) XRenderFreePicture(d, server.to);
    if (server.from != 0) XRenderFreePicture(d, server.from);
    if (server.gc != nullptr) XFreeGC(d, server.gc);
    if (server.pixmap != 0) XFreePixmap(d, server.pixmap);
    if (server.attached) XShmDetach(d, &server.shm);
    XSync(d, False);
    XSetErrorHandler(was);
  }
  if (server.image != nullptr) {
    server.image->data = nullptr;  // the shared memory is not Xlib's to free
    XDestroyImage(server.image);
  }
  if (server.shm.shmaddr != nullptr) shmdt(server.shm.shmaddr);
  server = ServerPicture{};
}

#else

// An SDL without X11: its window surface shows the picture.
bool OpenServerPicture(SDL_Window*, PixelTarget*) { return false; }
void ServerShow(const RowSpan*, int, const PictureFit&, int, int, bool) {}
void CloseServerPicture() {}

#endif
