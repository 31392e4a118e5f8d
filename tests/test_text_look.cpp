// How the translations' letters look: every text of every catalogue, at
// each size the game draws, is the same wherever it is put (up to a whole
// pixel's shift), and within its words no two letters touch that the face
// keeps apart and no gap is as wide as a space.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/video.h"
#include "state/language.h"

namespace {

constexpr int kMargin = 8;

// Rows of pixels, each 1 where there is ink: bytes, not std::vector<bool>,
// whose bit by bit access made the sanitizer build's run of these a minute.
using Row = std::vector<unsigned char>;
using Ink = std::vector<Row>;

Surface Sheet(int width, int height) {
  Surface s;
  s.Width = width;
  s.Height = height;
  s.Pixels.assign(static_cast<size_t>(width) * height, 0);
  return s;
}

// The text's ink, drawn at x (and y = 0) on a fresh sheet, as rows of the
// columns it covers.
Ink InkAt(const std::string& text, int points, float x) {
  Surface s = Sheet(kMargin * 2 + 4 * points * static_cast<int>(text.size()), 4 * points);
  s.FontSize = points;
  SetTextPos(s, x, 0);
  Print(s, text, false);
  Ink ink(static_cast<size_t>(s.Height), Row(static_cast<size_t>(s.Width)));
  for (int y = 0; y < s.Height; ++y)
    for (int xx = 0; xx < s.Width; ++xx)
      ink[static_cast<size_t>(y)][static_cast<size_t>(xx)] = s.Get(xx, y) != 0;
  return ink;
}

// The ink cut to the columns it covers.
Ink Trimmed(Ink ink) {
  size_t first = ink.empty() ? 0 : ink[0].size(), last = 0;
  for (const auto& row : ink)
    for (size_t x = 0; x < row.size(); ++x)
      if (row[x]) first = std::min(first, x), last = std::max(last, x + 1);
  for (auto& row : ink)
    row = first < last ? Row(row.begin() + static_cast<ptrdiff_t>(first),
                             row.begin() + static_cast<ptrdiff_t>(last))
                       : Row();
  return ink;
}

struct Columns {
  int left = 1 << 30, right = -1;  // inclusive; right < 0: no ink
};
Columns InkColumns(const Ink& ink) {
  Columns c;
  for (const auto& row : ink)
    for (size_t x = 0; x < row.size(); ++x)
      if (row[x]) {
        c.left = std::min(c.left, static_cast<int>(x));
        c.right = std::max(c.right, static_cast<int>(x));
      }
  return c;
}

// Whether some ink of a is on or beside (not only corner to corner) some
// ink of b.
bool Touch(const Ink& a, const Ink& b) {
  const int h = static_cast<int>(a.size()), w = static_cast<int>(a[0].size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!a[static_cast<size_t>(y)][static_cast<size_t>(x)]) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx != 0 && dy != 0) continue;
          const int yy = y + dy, xx = x + dx;
          if (yy >= 0 && yy < h && xx >= 0 && xx < w &&
              b[static_cast<size_t>(yy)][static_cast<size_t>(xx)])
            return true;
        }
    }
  return false;
}

// Each letter of a pair alone where the pair puts it.
struct Pair {
  Ink first, second;
};
Pair PairInk(const std::string& a, const std::string& b, int points) {
  Surface s = Sheet(1, 1);
  s.FontSize = points;
  const float at = kMargin + TextWidth(s, a);
  return {InkAt(a, points, kMargin), InkAt(b, points, at)};
}

// The texts of every catalogue, each letter pair within their words.
struct Text {
  std::string text;
  int points;
};
std::vector<Text> Texts(const Catalogue& c) {
  std::vector<Text> texts;
  for (size_t i = 0; i < c.count; ++i) {
    if (c.entries[i].source[0] == '\0') continue;
    const std::string t = Format(c.entries[i].text, {"90", "35", "12", "3", "4"});
    texts.push_back({t, 12});
    texts.push_back({t, 24});
  }
  for (const char* big : {"タズウ", "ゴール!!", "遊び方"}) {
    SetLanguage(c.code);
    const std::string t = Tr(big);
    if (t != big) texts.push_back({t, 48});
  }
  return texts;
}

class TextLook : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(InitPlatform(&error)) << error;
    ASSERT_TRUE(UseTextFace(TextFace::Latin, &error)) << error;
  }
  void TearDown() override {
    UseTextFace(TextFace::Japanese, nullptr);
    SetLanguage("ja");
  }
};

TEST_F(TextLook, SameWhereverPut) {
  for (size_t k = 0; k < kCatalogueCount; ++k)
    for (const Text& t : Texts(kCatalogues[k])) {
      const auto whole = Trimmed(InkAt(t.text, t.points, kMargin));
      for (float x : {kMargin + 0.5f, kMargin + 1.5f, kMargin + 0.25f, kMargin + 2.75f})
        EXPECT_TRUE(Trimmed(InkAt(t.text, t.points, x)) == whole)
            << t.text << " at " << t.points << " points drawn at " << x;
    }
}

TEST_F(TextLook, LettersApartAndClose) {
  for (size_t k = 0; k < kCatalogueCount; ++k) {
    Surface s = Sheet(1, 1);
    std::set<std::string> seen;
    for (const Text& t : Texts(kCatalogues[k])) {
      s.FontSize = t.points;
      const int space = static_cast<int>(TextWidth(s, " "));
      for (size_t i = 0; i + 1 < t.text.size(); ++i) {
        const char a = t.text[i], b = t.text[i + 1];
        // Letters and digits of one word, in ASCII.
        const auto letter = [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        };
        if (!letter(a) || !letter(b)) continue;
        const std::string sa(1, a), sb(1, b);
        if (!seen.insert(sa + sb + std::to_string(t.points)).second) continue;
        const Pair p = PairInk(sa, sb, t.points);
        // Drawn large the face's own outlines show whether it joins them.
        const Pair large = PairInk(sa, sb, 96);
        if (!Touch(large.first, large.second)) {
          EXPECT_FALSE(Touch(p.first, p.second))
              << "'" << sa << sb << "' touch in '" << t.text << "' at " << t.points << " points";
        }
        const Columns ca = InkColumns(p.first), cb = InkColumns(p.second);
        if (ca.right >= 0 && cb.right >= 0) {
          EXPECT_LT(cb.left - ca.right - 1, space)
              << "'" << sa << sb << "' as far apart as a "
              << "space in '" << t.text << "' at " << t.points << " points";
        }
      }
    }
  }
}

}  // namespace
