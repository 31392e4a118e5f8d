// The help card (F1): the keys, the way out of the trap room, the things in
// the maze beside their pictures, the pad's buttons, where the bindings
// live and the replay's keys, drawn on picHelp in the game's own look. Its
// pages are tables of lines: more keys are a few more lines, and a page
// more is one more table, which Left and Right reach by themselves.
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/language.h"
#include "state/state.h"

namespace {

constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080;
constexpr Color kBlue = 0xFF0000, kYellow = 0x00FFFF;

using Row = CardLine::Row;

// Page 1 the keys, page 2 what lies in the maze, page 3 the pads, the
// bindings and the replay's keys. In a web page the window's own keys are
// the page's button and the tab's business, and tazu.conf and the options
// are out of the player's reach: the page's own rows stand in for them.
std::vector<std::vector<CardLine>> MakePages() {
  const FolderNames names = UserFolderNames();
  const bool inPage = names == FolderNames::Browser;
  std::vector<CardLine> keys = {
      {Row::Title, N_("遊び方")},
      {Row::Heading, N_("タイトル画面")},
      {Row::Text, N_("←→：難易度を選ぶ　Space：開始")},
      {Row::Heading, N_("迷路の中")},
      {Row::Text, N_("↑↓：前進・後退（押している間）")},
      {Row::Text, N_("←→：左・右を向く")},
      {Row::Text, N_("Shift+↑：天井の穴を昇る")},
      {Row::Text, N_("Shift+↓：床の穴を降りる")},
      {Row::Text, N_("Space：ヒント紙を読む")},
      {Row::Text, N_("Shift+Space：印を置く・拾う")},
      {Row::Text, N_("Esc：あきらめてタイトルへ戻る")},
      {Row::Heading, N_("ゴールの後")},
      {Row::Text, N_("Space・Esc：タイトルへ戻る")},
      {Row::Heading, N_("いつでも")},
      {Row::Text, N_("F1：この説明を出す・消す")},
  };
  if (inPage) {
    keys.push_back({Row::Text, N_("「全画面」ボタン：全画面にする・戻す")});
  } else {
    keys.push_back({Row::Text, N_("F11・Alt+Enter：全画面")});
    keys.push_back({Row::Text, N_("Ctrl+Q：終了")});
  }
  std::vector<CardLine> maze = {
      {Row::Title, N_("迷路の中にあるもの")},
      {Row::Item, N_("宝箱"), N_("ゴール。最下階の奥の角にある"), CardPicture::Chest},
      {Row::Item, N_("ヒント紙（示）"), N_("拾うと1枚増え、Spaceで道を示す"), CardPicture::Paper},
      {Row::Item, N_("得点タイル（点）"), N_("拾うと25〜35点"), CardPicture::Tile},
      {Row::Item, N_("印"), N_("Shift+Spaceで置く・拾う"), CardPicture::Mark},
      {Row::Item, N_("天井・床の穴"), N_("上・下の階への通り道"), CardPicture::Holes},
      {Row::Item, N_("トラップ"), N_("穴に見える罠。落ちると-100点"), CardPicture::Holes},
      {Row::Heading, N_("トラップ部屋")},
      {Row::Text, N_("出口は落ちてきた穴だけ：")},
      {Row::Text, N_("床の穴から落ちたら Shift+↑")},
      {Row::Text, N_("天井の穴から落ちたら Shift+↓")},
      {Row::Text, N_("印をトラップに置くと、罠は消える")},
  };
  std::vector<CardLine> pads = {
      {Row::Title, N_("ゲームパッドと再生")},
      {Row::Heading, N_("ゲームパッド")},
      {Row::Text, N_("十字キー・左スティック：↑↓←→")},
      {Row::Text, N_("肩ボタン（押している間）：Shift")},
      {Row::Text, N_("肩ボタン+上・下：穴を昇る・降りる")},
      {Row::Text, N_("A：Space（pad-confirm = east なら B）")},
      {Row::Text, N_("X・Y：Shift+Space（印を置く・拾う）")},
      {Row::Text, N_("Back：Esc（あきらめる）")},
      {Row::Text, N_("Start：タイトル・ゴールの後で Space")},
      {Row::Text, N_("Start：迷路ではこの説明（一時停止）")},
      {Row::Text, N_("説明の中：十字キーでページ、Bで閉じる")},
  };
  if (inPage) {
    pads.insert(pads.end(), {
                                {Row::Heading, N_("記録と設定")},
                                {Row::Text, N_("このブラウザの中に保存される")},
                                {Row::Text, N_("「記録」ボタン：最高記録・再生・保存")},
                                {Row::Heading, N_("再生")},
                            });
  } else {
    pads.insert(pads.end(), {
                                {Row::Heading, N_("キーとボタンの割り当て")},
                                {Row::Text, names == FolderNames::Windows
                                                ? N_("%APPDATA%\\tazu\\tazu.conf に書く")
                                                : N_("~/.config/tazu/tazu.conf に書く")},
                                {Row::Text, N_("例：Up = Up, W, pad:dpup")},
                                {Row::Text, N_("tazu --bindings：今の割り当てを表示")},
                                {Row::Heading, N_("再生（tazu --replay FILE）")},
                            });
  }
  pads.insert(pads.end(), {
                              {Row::Text, N_("Space：一時停止・再開")},
                              {Row::Text, N_("+・-：速さを変える（1/4倍〜16倍）")},
                              {Row::Text, N_("→：一時停止中に1コマ進める")},
                              {Row::Text, N_("Esc：再生をやめる")},
                          });
  return {keys, maze, pads};
}

const std::vector<std::vector<CardLine>> kPages = MakePages();

int page = 0;
bool pauseUnfocused = true;

// A page by its index, kept to the pages there are.
const std::vector<CardLine>& Page(int index) {
  const int last = static_cast<int>(kPages.size()) - 1;
  return kPages[static_cast<size_t>(index < 0 ? 0 : (index > last ? last : index))];
}

void Fill(const PointI (&pts)[4], Color color) {
  Region rgn = CreatePolygonRgn(pts, 4, ALTERNATE);
  Brush brush = CreateSolidBrush(color);
  FillRgn(GetDC(picHelp), rgn, brush);
  DeleteObject(rgn);
  DeleteObject(brush);
}

// A chip as the view draws it: its mask ANDed, its picture ORed.
void Chip(int chip, int x, int y) {
  StretchBlt(GetDC(picHelp), x, y, 24, 24, GetDC(picChip), 24 * chip, 0, 24, 24, SRCAND);
  StretchBlt(GetDC(picHelp), x, y, 24, 24, GetDC(picChip), 24 * chip, 24, 24, 24, SRCPAINT);
}

// A hole in the ceiling and one in the floor, black on the backdrop, as
// the view shows them; a trap looks just the same.
void Holes(int x, int y) {
  StretchBlt(GetDC(picHelp), x, y, 24, 24, GetDC(frmMain), 0, 0, 80, 80, SRCCOPY);
  Fill({{x + 6, y + 2}, {x + 18, y + 2}, {x + 22, y + 8}, {x + 2, y + 8}}, kBlack);
  Fill({{x + 2, y + 16}, {x + 22, y + 16}, {x + 18, y + 22}, {x + 6, y + 22}}, kBlack);
}

void Picture(CardPicture p, int x, int y) {
  switch (p) {
    case CardPicture::Chest: Chip(0, x, y); break;
    case CardPicture::Paper: Chip(1, x, y); break;
    case CardPicture::Tile: Chip(2, x, y); break;
    case CardPicture::Mark: Chip(3, x, y); break;
    case CardPicture::Holes: Holes(x, y); break;
    case CardPicture::None: break;
  }
}

}  // namespace

const std::vector<std::vector<CardLine>>& CardPages() { return kPages; }

int CardLineHeight(CardLine::Row row) {
  switch (row) {
    case Row::Title: return 40;
    case Row::Heading: return 22;
    case Row::Item: return 34;
    case Row::Text: break;
  }
  return 16;
}

std::string CardFooter(int pageIndex) {
  return Format(Tr("←→：ページ %1/%2　F1・Esc：閉じる"),
                {std::to_string(pageIndex + 1), std::to_string(kPages.size())});
}

std::vector<CardText> CardLayout(int pageIndex) {
  std::vector<CardText> spots;
  int y = 0;
  for (const CardLine& line : Page(pageIndex)) {
    const int h = CardLineHeight(line.row);
    switch (line.row) {
      case Row::Title: spots.push_back({Tr(line.text), -1, y + 4, 24, kWhite, y, y + h}); break;
      case Row::Heading:
        spots.push_back({Tr(line.text), kCardLeft, y + 4, 12, kYellow, y, y + h});
        break;
      case Row::Text: spots.push_back({Tr(line.text), kCardIndent, y, 12, kWhite, y, y + h}); break;
      case Row::Item:
        spots.push_back({Tr(line.text), kCardItemText, y + 1, 12, kYellow, y, y + 17});
        spots.push_back({Tr(line.more), kCardItemText, y + 17, 12, kWhite, y + 17, y + h});
        break;
    }
    y += h;
  }
  spots.push_back({CardFooter(pageIndex), -1, kCardFooterTop + 6, 12, kBlue, kCardFooterTop, 400});
  return spots;
}

namespace {

// A run of a card text and whether it is a function key's name (F1, F11).
struct Run {
  std::string text;
  bool key;
};

// The Mincho face's 1 is its l at the card's size: on the Japanese card
// the function keys' names are drawn in the Latin face, where they differ.
std::vector<Run> Runs(const std::string& text) {
  std::vector<Run> runs;
  const auto push = [&runs](std::string part, bool key) {
    if (part.empty()) return;
    if (!runs.empty() && runs.back().key == key) runs.back().text += part;
    else runs.push_back({std::move(part), key});
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i + 1;
    const bool key = Language() == "ja" && text[i] == 'F' && end < text.size() &&
                     text[end] >= '0' && text[end] <= '9';
    if (key)
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    else
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    push(text.substr(i, end - i), key);
    i = end;
  }
  return runs;
}

// Measures or draws a run in its face; a key's name stays in the Japanese
// face when the Latin one is missing.
float RunWidth(const Run& r) {
  if (r.key && !UseTextFace(TextFace::Latin, nullptr)) return TextWidth(picHelp, r.text);
  const float w = TextWidth(picHelp, r.text);
  if (r.key) UseTextFace(TextFace::Japanese, nullptr);
  return w;
}
void PrintRun(const Run& r) {
  const bool latin = r.key && UseTextFace(TextFace::Latin, nullptr);
  Print(picHelp, r.text, false);
  if (latin) UseTextFace(TextFace::Japanese, nullptr);
}

}  // namespace

void DrawCardText(const CardText& t) {
  SetFontSize(picHelp, t.points);
  SetTextColor(picHelp, t.color);
  const std::vector<Run> runs = Runs(t.text);
  float width = 0;
  for (const Run& r : runs) width += RunWidth(r);
  const float x = t.left >= 0 ? static_cast<float>(t.left) : (320.0f - width) / 2.0f;
  SetTextPos(picHelp, x, static_cast<float>(t.top));
  for (const Run& r : runs) PrintRun(r);
  SetFontSize(picHelp, 12);
  SetTextColor(picHelp, kWhite);
}

void DrawCard(int pageIndex) {
  Clear(picHelp);
  int y = 0;
  for (const CardLine& line : Page(pageIndex)) {
    if (line.row == Row::Item) Picture(line.picture, kCardLeft, y + 4);
    y += CardLineHeight(line.row);
  }
  // The footer on a grey band, like the status bar.
  Fill({{0, kCardFooterTop}, {320, kCardFooterTop}, {320, 400}, {0, 400}}, kGrey);
  for (const CardText& t : CardLayout(pageIndex)) DrawCardText(t);
  Refresh(picHelp);
}

void CardKey(int16_t keyCode, int16_t) {
  const int pages = static_cast<int>(kPages.size());
  if (!CardShown()) {
    if (keyCode != vbKeyF1) return;
    page = 0;
    DrawCard(page);
    ShowCard(true);
  } else if (keyCode == vbKeyF1 || keyCode == vbKeyEscape) {
    ShowCard(false);
  } else if (keyCode == vbKeyLeft || keyCode == vbKeyRight) {
    page = (page + (keyCode == vbKeyRight ? 1 : pages - 1)) % pages;
    DrawCard(page);
  }
}

void PauseWhenUnfocused(bool on) { pauseUnfocused = on; }

void Unfocused() {
  const bool inPlay = mdlTazu.Playing != kFalse && mdlTazu.GoalReached == kFalse;
  if (pauseUnfocused && inPlay && !CardShown()) CardKey(vbKeyF1, 0);
}
