// Colour-vision simulation for checking palettes: how a colour looks with protanopia or
// deuteranopia (Machado, Oliveira and Fernandes 2009, full severity, applied in linear RGB), and
// the CIE76 distance between two colours in Lab.
#pragma once

#include <array>

namespace Engine {
class Image;
}

namespace ColourVision {

enum class Deficiency { Protanopia, Deuteranopia };

// sRGB channels in 0..1.
using Rgb = std::array<double, 3>;

Rgb Simulate(const Rgb& colour, Deficiency deficiency);
double DeltaE(const Rgb& a, const Rgb& b);
// Every pixel of the picture as seen with the deficiency; alpha kept.
void SimulateImage(Engine::Image& image, Deficiency deficiency);

}  // namespace ColourVision
