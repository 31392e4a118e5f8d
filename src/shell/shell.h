// The game shell: keyboard, frame tick and lifecycle.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/video.h"
#include "platform/window.h"

void KeyDown(int16_t keyCode, int16_t shift);
void KeyUp(int16_t keyCode, int16_t shift);
void Timer();

void StartGame();
void ResetGame();
void PlaceCamera();
void DrawTitle();

// Opens the game in a fresh state: surfaces, assets and zeroed record.
// Returns false with a reason when the platform cannot start.
bool OpenGame(std::string* error);

// The language of every text drawn ("ja", the default, or a catalogue's
// code), and the face it is drawn in. False with a reason when the code is
// unknown or its face is missing; the language is then unchanged.
bool ChooseLanguage(const std::string& code, std::string* error);

// The help card. F1 shows it on picHelp; while it is up, Left and Right
// turn its pages and F1 or Escape hides it. Each page is a table of lines.
enum class CardPicture { None, Chest, Paper, Tile, Mark, Holes };
struct CardLine {
  enum class Row { Title, Heading, Text, Item } row;
  const char* text;       // Japanese, translated when drawn
  const char* more = "";  // an item's second line
  CardPicture picture = CardPicture::None;
};
constexpr int kCardLeft = 8, kCardIndent = 16, kCardItemText = 40, kCardFooterTop = 372;
const std::vector<std::vector<CardLine>>& CardPages();
int CardLineHeight(CardLine::Row row);
std::string CardFooter(int page);
// Where each text of a page goes: its top-left (left -1: centred), size and
// colour, and the rows [bandTop, bandBottom) it has to itself.
struct CardText {
  std::string text;
  int left, top, points;
  Color color;
  int bandTop, bandBottom;
};
std::vector<CardText> CardLayout(int page);
void DrawCardText(const CardText& t);
void DrawCard(int page);
// The card's key handler for the window (GameHandlers::CardKey).
void CardKey(int16_t keyCode, int16_t shift);
// The window lost the focus or was minimised (GameHandlers::Unfocused): in
// play the card opens and the game waits under it, as F1 leaves it, unless
// the player's settings turn this off.
void Unfocused();
void PauseWhenUnfocused(bool on);
