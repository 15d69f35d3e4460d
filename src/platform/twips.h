#pragma once
// Positions and sizes given in twips become pixels with this one helper: 15 twips = 1 pixel.
namespace korvel {
constexpr int twipsToPixels(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / 15; }
constexpr int pixelsToTwips(int pixels) { return pixels * 15; }
} // namespace korvel
