#pragma once
// Each racer's shape beside its colour, so the field reads without telling colours apart:
// on the progress bar's markers and next to the name tags. The sprite names are the
// interface's shape pictures.
#include <string>

// "Blue" (the player) is a circle; the bots Red, Orange, Yellow, Purple and Green are a
// triangle, square, diamond, star and hexagon. Any other colour: a circle.
const char* RacerShape(const std::string& colour);
