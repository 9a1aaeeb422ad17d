// A picture at another size, filtered: each new pixel averages the old ones under it when
// shrinking, and interpolates between the nearest when growing.
#pragma once

#include "engine/render/image.h"

namespace Engine::detail {

// Colours are weighted by their alpha, so clear pixels do not darken the edges. An empty
// picture or a size below one pixel gives an empty picture.
Image Resampled(const Image& source, int width, int height);

}  // namespace Engine::detail
