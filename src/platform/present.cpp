// Putting the 320x400 picture into a window's pixels: where it goes at a
// whole-number scale, which rows changed since they were last shown, and
// the scaled copy itself; and the keys that belong to the window. No SDL
// here, so the tests can check it pixel for pixel and key by key.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/keys.h"
#include "platform/video.h"
#include "platform/window.h"

PictureFit FitPicture(int width, int height) {
  PictureFit f;
  f.scale = std::max(1, std::min(width / kPictureWidth, height / kPictureHeight));
  // A window smaller than the picture (before the window manager has
  // applied the minimum size) shows its top-left part.
  f.left = std::max(0, (width - kPictureWidth * f.scale) / 2);
  f.top = std::max(0, (height - kPictureHeight * f.scale) / 2);
  return f;
}

RowSpan ChangedRows(const Surface& s, std::vector<Color>* shown) {
  const size_t w = static_cast<size_t>(s.Width);
  if (shown->size() != s.Pixels.size()) {
    *shown = s.Pixels;
    return {0, s.Height};
  }
  const Color* now = s.Pixels.data();
  Color* was = shown->data();
  auto same = [&](int y) { return std::memcmp(now + y * w, was + y * w, w * sizeof(Color)) == 0; };
  int first = 0;
  while (first < s.Height && same(first)) ++first;
  if (first == s.Height) return {0, 0};
  int end = s.Height;
  while (same(end - 1)) --end;
  std::memcpy(was + first * w, now + first * w, (end - first) * w * sizeof(Color));
  return {first, end};
}

namespace {

// The channel shifts and alpha of a target, by value so that the loops
// below keep them in registers.
struct Layout {
  int red, green, blue;
  uint32_t opaque;
};

// One pixel in the target's layout; the usual X11 one (0x00RRGGBB) with
// fixed shifts, which the compiler vectorises.
template <bool kXrgb>
inline uint32_t Convert(Color c, Layout l) {
  if constexpr (kXrgb) return (c & 0x00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16 | l.opaque;
  return (c & 0xFFu) << l.red | (c >> 8 & 0xFFu) << l.green | (c >> 16 & 0xFFu) << l.blue |
         l.opaque;
}

// One row at 1x into the usual X11 layout (0x00RRGGBB): 0xAABBGGRR
// byte-swapped is 0xRRGGBBAA, one shuffle for a register of pixels. Rows
// that cannot overlap let the loop vectorise without checks; on x86-64 it
// is built for the CPUs that have the shuffle, eight pixels a step with AVX2,
// where the loader picks among clones (ELF's ifunc: not Windows' PE).
#if defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx2", "ssse3", "default")))
#endif
void SwapRedBlue(const Color* __restrict from, uint32_t* __restrict to, int width,
                 uint32_t opaque) {
  for (int x = 0; x < width; ++x) to[x] = __builtin_bswap32(from[x]) >> 8 | opaque;
}

// One row, converted and widened scale times; common scales are constants
// here so that the widening is vectorised too.
template <bool kXrgb, int kScale>
void WidenRow(const Color* from, uint32_t* to, int width, int scale, Layout l) {
  if constexpr (kScale != 0) scale = kScale;
  for (int x = 0; x < width; ++x) {
    const uint32_t v = Convert<kXrgb>(from[x], l);
    for (int k = 0; k < scale; ++k) to[x * scale + k] = v;
  }
}

template <bool kXrgb>
void WidenRow(const Color* from, uint32_t* to, int width, int scale, Layout l) {
  switch (scale) {
    case 1: return WidenRow<kXrgb, 1>(from, to, width, scale, l);
    case 2: return WidenRow<kXrgb, 2>(from, to, width, scale, l);
    case 3: return WidenRow<kXrgb, 3>(from, to, width, scale, l);
    case 4: return WidenRow<kXrgb, 4>(from, to, width, scale, l);
    default: return WidenRow<kXrgb, 0>(from, to, width, scale, l);
  }
}

// A widened row, made once and then sent to each of the scale rows it
// fills.
std::vector<uint32_t> wideRow;

// At 2x and above a frame is megabytes that only the display server reads
// again: stores past the cache write each line without first reading it
// into ours, which the plain copy does for every line.
void StreamRow(const uint32_t* from, uint32_t* to, size_t n) {
#if defined(__SSE2__)
  size_t i = 0;
  for (; i < n && reinterpret_cast<uintptr_t>(to + i) % 16 != 0; ++i) to[i] = from[i];
  for (; i + 4 <= n; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  for (; i < n; ++i) to[i] = from[i];
#else
  std::memcpy(to, from, n * sizeof(uint32_t));
#endif
}

#if defined(__SSE2__)
// The usual case at 2x, in one pass: four pixels converted in a register,
// each doubled, streamed to both rows. The rows must start 16-byte aligned.
bool StreamXrgb2(const Color* from, uint32_t* to, uint32_t* below, int width, uint32_t opaque) {
  if (reinterpret_cast<uintptr_t>(to) % 16 != 0 || reinterpret_cast<uintptr_t>(below) % 16 != 0)
    return false;
  const __m128i green = _mm_set1_epi32(0x00FF00), low = _mm_set1_epi32(0xFF),
                alpha = _mm_set1_epi32(static_cast<int>(opaque));
  const auto w = static_cast<size_t>(width);
  size_t x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i v = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(c, green), _mm_and_si128(_mm_srli_epi32(c, 16), low)),
        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(c, low), 16), alpha));
    const __m128i first = _mm_unpacklo_epi32(v, v), second = _mm_unpackhi_epi32(v, v);
    __m128i* a = reinterpret_cast<__m128i*>(to + 2 * x);
    __m128i* b = reinterpret_cast<__m128i*>(below + 2 * x);
    _mm_stream_si128(a, first);
    _mm_stream_si128(a + 1, second);
    _mm_stream_si128(b, first);
    _mm_stream_si128(b + 1, second);
  }
  const Layout l{16, 8, 0, opaque};
  for (; x < w; ++x)
    to[2 * x] = to[2 * x + 1] = below[2 * x] = below[2 * x + 1] = Convert<true>(from[x], l);
  return true;
}
#endif

}  // namespace

void ShowRows(const Surface& s, RowSpan rows, int surfaceTop, const PictureFit& fit,
              const PixelTarget& t) {
  const int scale = fit.scale;
  const int width = std::min(s.Width, (t.width - fit.left) / scale);
  const int end = std::min(rows.end, (t.height - fit.top) / scale - surfaceTop);
  if (width <= 0) return;
  const Layout l{t.redShift, t.greenShift, t.blueShift, t.opaque};
  const bool xrgb = l.red == 16 && l.green == 8 && l.blue == 0;
  for (int y = rows.first; y < end; ++y) {
    const Color* from = s.Pixels.data() + static_cast<size_t>(y) * s.Width;
    uint32_t* to =
        t.pixels + static_cast<size_t>(fit.top + (surfaceTop + y) * scale) * t.pitch + fit.left;
    if (scale == 1) {
      if (xrgb) SwapRedBlue(from, to, width, l.opaque);
      else WidenRow<false>(from, to, width, scale, l);
      continue;
    }
#if defined(__SSE2__)
    if (xrgb && scale == 2 && StreamXrgb2(from, to, to + t.pitch, width, l.opaque)) continue;
#endif
    const size_t n = static_cast<size_t>(width) * scale;
    if (wideRow.size() < n) wideRow.resize(n);
    if (xrgb) WidenRow<true>(from, wideRow.data(), width, scale, l);
    else WidenRow<false>(from, wideRow.data(), width, scale, l);
    for (int r = 0; r < scale; ++r)
      StreamRow(wideRow.data(), to + static_cast<size_t>(r) * t.pitch, n);
  }
#if defined(__SSE2__)
  // The streamed lines are in memory before the server is told to read them.
  if (scale > 1) _mm_sfence();
#endif
}

namespace {
bool cardShown = false;
}  // namespace

void ShowCard(bool shown) {
  if (shown == cardShown) return;
  cardShown = shown;
  // The window repaints all of it, the card or the picture under it.
  frmMain.Dirty = picMain.Dirty = picBar.Dirty = picHelp.Dirty = true;
}

bool CardShown() { return cardShown; }

namespace {

// Alt+Enter toggles; the Enter of it is the window's until it is released.
WindowKeyResult AltEnter(WindowKeys* keys, int16_t shift, bool down, bool repeat) {
  if (!down) {
    const bool held = keys->altEnterHeld;
    keys->altEnterHeld = false;
    return {held, false};
  }
  if (!repeat && (shift & vbAltMask) != 0) {
    keys->altEnterHeld = true;
    return {true, true};
  }
  return {keys->altEnterHeld, false};
}

}  // namespace

WindowKeyResult WindowKey(WindowKeys* keys, int16_t keyCode, int16_t shift, bool down,
                          bool repeat) {
  if (keyCode == vbKeyQ && (shift & vbCtrlMask) != 0) return {true, false, down, false};
  if (keyCode == vbKeyF11) return {true, down && !repeat};
  if (keyCode == vbKeyReturn) {
    const WindowKeyResult r = AltEnter(keys, shift, down, repeat);
    if (r.swallowed) return r;
  }
  // The card takes every other key, releases too: the game sees none of them.
  const bool known = keyCode >= 0 && keyCode < 256;
  if (cardShown) {
    if (known) keys->cardHeld[static_cast<size_t>(keyCode)] = down;
    return {true, false, false, down};
  }
  if (known && !down && keys->cardHeld[static_cast<size_t>(keyCode)]) {
    keys->cardHeld[static_cast<size_t>(keyCode)] = false;
    return {true, false, false, false};
  }
  if (keyCode == vbKeyF1) return {true, false, false, down && !repeat};
  return {};
}

KeyRoute RouteKey(WindowKeys* keys, const GameHandlers& handlers, int16_t keyCode, int16_t shift,
                  bool down, bool repeat) {
  const WindowKeyResult r = WindowKey(keys, keyCode, shift, down, repeat);
  KeyRoute route;
  route.quit = r.quit;
  route.toggle = r.toggle;
  if (r.quit) return route;
  if (r.card && handlers.CardKey != nullptr) {
    const bool was = cardShown;
    handlers.CardKey(keyCode, shift);
    if (!was && cardShown && handlers.KeyUp != nullptr) handlers.KeyUp(0, 0);
    route.ran = true;
  }
  route.game = !r.swallowed;
  return route;
}
