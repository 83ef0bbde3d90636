/*
 * Defines the named colours as inline constants, so the files that include this header share one
 * object per colour.
 */
#pragma once
// The game's colours, so screens and racers share one look.
#include "platform/engine/math.h"

namespace palette {
inline const Color PlayerBlue = Color::FromHex(0x2D7FF9);
inline const Color BotRed = Color::FromHex(0xF2484B);
inline const Color BotOrange = Color::FromHex(0xFF8A2A);
inline const Color BotYellow = Color::FromHex(0xFFD23F);
inline const Color BotPurple = Color::FromHex(0x9D5CFF);
inline const Color BotGreen = Color::FromHex(0x2BC48A);
inline const Color White = Color(1, 1, 1, 1);
inline const Color Clear = Color(1, 1, 1, 0);
// At an alpha of 0.62, 38 percent of what lies beneath still shows through.
inline const Color Dim = Color(0.05f, 0.07f, 0.15f, 0.62f);
inline const Color Ink = Color(0.10f, 0.12f, 0.22f, 1);
// Equal to BotGreen, as Warn is to BotRed, but set separately: changing one leaves the other.
inline const Color Go = Color::FromHex(0x2BC48A);
inline const Color Warn = Color::FromHex(0xF2484B);
inline const Color Soft = Color(1, 1, 1, 0.92f);
inline const Color Diamond = Color::FromHex(0x5CE1FF);
}  // namespace palette
