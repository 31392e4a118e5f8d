// The key codes and shift bits the game's handlers take: Windows virtual-key
// codes, kept as numbers because recordings and scripts name them so.
#pragma once
#include <cstdint>

constexpr int16_t vbKeyBack = 8;
constexpr int16_t vbKeyTab = 9;
constexpr int16_t vbKeyReturn = 13;
constexpr int16_t vbKeyShift = 16;
constexpr int16_t vbKeyControl = 17;
constexpr int16_t vbKeyMenu = 18;  // Alt
constexpr int16_t vbKeyEscape = 27;
constexpr int16_t vbKeySpace = 32;
constexpr int16_t vbKeyLeft = 37;
constexpr int16_t vbKeyUp = 38;
constexpr int16_t vbKeyRight = 39;
constexpr int16_t vbKeyDown = 40;
constexpr int16_t vbKeyA = 65;    // A..Z follow on
constexpr int16_t vbKey0 = 48;    // 0..9 follow on
constexpr int16_t vbKeyF1 = 112;  // F1..F24 follow on
constexpr int16_t vbKeyF11 = 122;
constexpr int16_t vbKeyQ = 81;          // with Ctrl: the window's quit key
constexpr int16_t vbKeyAdd = 107;       // the keypad's +
constexpr int16_t vbKeySubtract = 109;  // the keypad's -
constexpr int16_t vbKeyOemPlus = 187;   // = and +, beside Backspace
constexpr int16_t vbKeyOemMinus = 189;  // - and _
// Any key without a code of its own: one fixed code, never an arrow's.
constexpr int16_t vbKeyOther = 255;

// Shift state bits, added: exactly vbShiftMask is Shift alone.
constexpr int16_t vbShiftMask = 1;
constexpr int16_t vbCtrlMask = 2;
constexpr int16_t vbAltMask = 4;
