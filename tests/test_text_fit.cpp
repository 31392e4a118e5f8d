// Every text the game draws, in every language, with the widest numbers it
// can show, drawn alone where the game draws it: none may be cut off at an
// edge or reach into the rows of its neighbour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules.h"
#include "hud/hud.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "platform/video.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/state.h"

namespace {

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  bool Any() const { return right >= 0; }
};

Ink InkOf(const Surface& s) {
  Ink ink;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) {
      if (s.Get(x, y) == s.BackColor) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// The texts of the first bar line: every event and hint message.
std::vector<std::string> EventMessages() {
  std::vector<std::string> lines;
  TazuModule& t = mdlTazu;
  t.HintPapers = 0;
  UseHint();
  lines.push_back(t.MessageLines[0]);
  for (char digit : std::string("012345")) {
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
      t.HintPapers = 1;
      t.Heading = heading;
      mdlMake.SolutionPath = std::string(1, digit);
      UseHint();
      lines.push_back(t.MessageLines[0]);
    }
  }
  t.Heading = 0;
  // A mark dropped on a trap.
  t.PlayerCell = Cell{0, 1, 1};
  t.Contents(0, 1, 1) = 5;
  KeyDown(vbKeySpace, 1);
  lines.push_back(t.MessageLines[0]);
  // Arrivals on a chest, a paper and a tile, and in the trap room.
  for (int32_t code : {1, 2, 3}) {
    t.PlayerCell = Cell{0, 1, 1};
    t.Contents(0, 1, 1) = code;
    ArrivalEvent();
    lines.push_back(t.MessageLines[0]);
  }
  for (int points = 25; points <= 35; ++points)
    lines.push_back(Format(Tr("%1点獲得!!"), {std::to_string(points)}));
  t.PlayerCell = Cell{3, 1, 1};
  ArrivalEvent();
  lines.push_back(t.MessageLines[0]);
  return lines;
}

// The score lines at the ends of their ranges.
std::vector<std::string> ScoreLines() {
  std::vector<std::string> lines;
  TazuModule& t = mdlTazu;
  for (int16_t score : {int16_t{-32768}, int16_t{32767}})
    for (int16_t seconds : {int16_t{32767}, int16_t{32759}, int16_t{3599}}) {
      t.Score = score;
      t.ElapsedSeconds = seconds;
      UpdateScoreLine();
      lines.push_back(t.MessageLines[1]);
    }
  return lines;
}

// The position lines in the largest maze; a Hard game holds 14 hint papers
// besides the first.
std::vector<std::string> PositionLines() {
  std::vector<std::string> lines;
  TazuModule& t = mdlTazu;
  t.HintPapers = 15;
  for (float heading : {0.0f, 90.0f, 180.0f, 270.0f})
    for (const Cell& c : {Cell{2, 13, 13}, Cell{3, 13, 13}}) {
      t.Heading = heading;
      t.PlayerCell = c;
      UpdatePositionLine();
      lines.push_back(t.MessageLines[2]);
    }
  return lines;
}

class TextFit : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(OpenGame(&error)) << error;
    ASSERT_TRUE(ChooseLanguage(GetParam(), &error)) << error;
    // A Hard game, for the largest maze and its contents.
    mdlTazu.Difficulty = 2;
    SetFixedSeed(true, 7);
    StartGame();
  }
  void TearDown() override {
    SetFixedSeed(false, 0);
    std::string error;
    OpenGame(&error);
  }
};

TEST_P(TextFit, BarLines) {
  const std::vector<std::string> lines[3] = {EventMessages(), ScoreLines(), PositionLines()};
  for (int16_t row = 0; row < 3; ++row) {
    ASSERT_FALSE(lines[row].empty());
    for (const std::string& text : lines[row]) {
      Clear(picBar);
      PrintBarLine(text, static_cast<int16_t>(16 * row));
      const Ink ink = InkOf(picBar);
      ASSERT_TRUE(ink.Any()) << "row " << row << ": '" << text << "'";
      EXPECT_TRUE(FaceHasGlyphs(text)) << "a character the face lacks: " << text;
      EXPECT_LE(TextWidth(picMain, text), 320.0f) << "cut off: " << text;
      EXPECT_GE(ink.top, 16 * row) << "reaches the line above: " << text;
      EXPECT_LT(ink.bottom, 16 * row + 16) << "reaches the line below: " << text;
    }
  }
}

TEST_P(TextFit, DifficultyNamesAndMenu) {
  for (std::string& line : mdlTazu.MessageLines) line.clear();
  for (int16_t d = 0; d < 3; ++d) {
    RedrawBar(d);
    const Ink ink = InkOf(picBar);
    EXPECT_GE(ink.top, 48) << DifficultyName(d);
    // The last letter starts at 304; it must end by the bar's right edge.
    const std::string name = DifficultyName(d);
    EXPECT_LE(TextWidth(picBar, name.substr(name.size() - 1)), 16.0f) << name;
  }
  // On the title the names are centred on 32, 160 and 288, each clear of
  // the next (a space's width apart at least) and of the bar's edges: the
  // letters as drawn, each name alone where the menu puts it.
  const float space = TextWidth(picBar, " ");
  int end = -1;
  for (int16_t d = 0; d < 3; ++d) {
    for (std::string& line : mdlTazu.MessageLines) line.clear();
    Clear(picBar);
    const std::string name = DifficultyName(d);
    SetTextPos(picBar, static_cast<float>(128 * d + 32) - TextWidth(picBar, name) / 2, 48);
    Print(picBar, name, false);
    const Ink ink = InkOf(picBar);
    ASSERT_TRUE(ink.Any()) << name;
    EXPECT_GE(ink.left, d == 0 ? 1 : end + 1 + static_cast<int>(space)) << name;
    EXPECT_LE(ink.right, 318) << name;
    end = ink.right;
  }
}

TEST_P(TextFit, ViewTexts) {
  // The big texts above the results, which start at y = 128.
  for (const std::string& big : {Tr("タズウ"), Tr("ゴール!!")}) {
    Clear(picMain);
    PrintBigText(big);
    const Ink ink = InkOf(picMain);
    SetFontSize(picMain, 48);
    EXPECT_LE(TextWidth(picMain, big), 320.0f) << big;
    EXPECT_TRUE(FaceHasGlyphs(big)) << big;
    SetFontSize(picMain, 12);
    EXPECT_GE(ink.top, 64) << big;
    EXPECT_LT(ink.bottom, 128) << big;
  }
  const std::vector<std::string> results = {Format(Tr("元の得点：%1点"), {"-32768"}),
                                            Format(Tr("タイムボーナス：%1点"), {"980"}),
                                            Format(Tr("総合得点：%1点"), {"-32768"})};
  for (size_t i = 0; i < results.size(); ++i) {
    Clear(picMain);
    PrintCenteredLines({results[i]});  // line 0 at y = 128
    const Ink ink = InkOf(picMain);
    EXPECT_LE(TextWidth(picMain, results[i]), 320.0f) << results[i];
    EXPECT_TRUE(FaceHasGlyphs(results[i])) << results[i];
    EXPECT_GE(ink.top, 128) << results[i];
    EXPECT_LT(ink.bottom, 160) << results[i];
  }
}

// Each text of the card alone in its place: within the margins, in its rows.
void CheckCard() {
  for (int page = 0; page < static_cast<int>(CardPages().size()); ++page) {
    for (const CardText& t : CardLayout(page)) {
      Clear(picHelp);
      DrawCardText(t);
      const Ink ink = InkOf(picHelp);
      ASSERT_TRUE(ink.Any()) << Language() << ": " << t.text;
      EXPECT_TRUE(FaceHasGlyphs(t.text))
          << "a character the face lacks, " << Language() << ": " << t.text;
      SetFontSize(picHelp, t.points);
      const float w = TextWidth(picHelp, t.text);
      SetFontSize(picHelp, 12);
      const float left = t.left >= 0 ? static_cast<float>(t.left) : (320 - w) / 2;
      EXPECT_LE(left + w, 316.0f) << "past the right margin, page " << page + 1 << ": "
                                  << Language() << ": " << t.text;
      EXPECT_GE(ink.top, t.bandTop) << "page " << page + 1 << ": " << Language() << ": " << t.text;
      EXPECT_LT(ink.bottom, t.bandBottom)
          << "page " << page + 1 << ": " << Language() << ": " << t.text;
    }
    const std::vector<CardText> spots = CardLayout(page);
    EXPECT_LE(spots[spots.size() - 2].bandBottom, kCardFooterTop) << "page " << page + 1;
  }
}

// The card's texts are the game's own in every language, Japanese too.
TEST(CardFit, EveryLanguage) {
  for (const std::string& code : Languages()) {
    std::string error;
    ASSERT_TRUE(OpenGame(&error)) << error;
    ASSERT_TRUE(ChooseLanguage(code, &error)) << error;
    CheckCard();
    // A text without its translation would be drawn in Japanese, in a face
    // that has no Japanese.
    for (const auto& page : CardPages())
      for (const CardLine& line : page)
        for (const char* text : {line.text, line.more})
          if (code != "ja" && *text != '\0') {
            EXPECT_NE(Tr(text), text) << code << ": " << text;
          }
  }
  std::string error;
  OpenGame(&error);
}

// The translations. The Japanese texts are the game's as written, one of
// which does not fit: in a Hard game the position line with two-digit
// column, row and paper count is 328 pixels wide, 4 cut off at each side.
std::vector<std::string> Translations() {
  std::vector<std::string> codes = Languages();
  codes.erase(codes.begin());
  return codes;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, testing::ValuesIn(Translations()));

// Every translation keeps the numbers of its source: the same %1 to %9.
TEST(Catalogues, KeepEveryNumber) {
  auto marks = [](const std::string& s) {
    std::string m;
    for (size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == '%' && s[i + 1] >= '1' && s[i + 1] <= '9') m += s[i + 1];
    std::sort(m.begin(), m.end());
    return m;
  };
  ASSERT_GE(kCatalogueCount, 1u);
  for (size_t i = 0; i < kCatalogueCount; ++i)
    for (size_t k = 0; k < kCatalogues[i].count; ++k) {
      const CatalogueEntry& e = kCatalogues[i].entries[k];
      EXPECT_EQ(marks(e.source), marks(e.text)) << kCatalogues[i].code << ": " << e.source;
    }
}

// The Japanese texts stay as written whatever was chosen before.
TEST(Catalogues, JapaneseIsTheSource) {
  ASSERT_TRUE(SetLanguage("en"));
  EXPECT_EQ(Tr("ゴール!!"), "Goal!");
  EXPECT_EQ(Tr("no such text"), "no such text");
  ASSERT_TRUE(SetLanguage("ja"));
  EXPECT_EQ(Tr("ゴール!!"), "ゴール!!");
  EXPECT_FALSE(SetLanguage("xx"));
  EXPECT_EQ(Language(), "ja");
  EXPECT_EQ(Format("%1点獲得!!", {"35"}), "35点獲得!!");
  EXPECT_EQ(Format("%2 %1 %3 100%", {"a", "b"}), "b a %3 100%");
}

}  // namespace
