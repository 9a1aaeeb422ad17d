// Separable resampling: per axis, the weights of the source pixels for each new one.
#include "engine/render/detail/image_resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::detail {
namespace {

// Lists, for columns and for rows, the source pixels that feed each new pixel and their weights,
// then sums over both lists together for each output pixel. The axes are handled apart, so one may
// shrink while the other grows. A new pixel's weights add up to about 1, so the alpha sum serves
// as its alpha.
struct Tap {
    int Source;
    float Weight;
};

// For each of `to` pixels along an axis of `from`: the taps, `first[i]` .. `first[i + 1]`.
void AxisTaps(int from, int to, std::vector<Tap>& taps, std::vector<size_t>& first) {
    const float step = static_cast<float>(from) / static_cast<float>(to);
    // At most two taps a pixel plus one per source pixel: one allocation each.
    taps.reserve(static_cast<size_t>(2 * to + from));
    first.reserve(static_cast<size_t>(to) + 1);
    for (int i = 0; i < to; ++i) {
        first.push_back(taps.size());
        // Shrinking 3 pixels to 2 gives a step of 1.5: new pixel 0 covers [0, 1.5) and takes 2/3
        // of pixel 0 and 1/3 of pixel 1.
        if (step >= 1.0f) {
            // The new pixel covers [lo, hi) of the old ones.
            const float lo = static_cast<float>(i) * step;
            const float hi = lo + step;
            for (int s = static_cast<int>(lo); s < from && static_cast<float>(s) < hi; ++s) {
                const float cover = std::min(hi, s + 1.0f) - std::max(lo, static_cast<float>(s));
                if (cover > 0.0f) {
                    taps.push_back({s, cover / step});
                }
            }
        } else {
            // Lines up pixel centres. Growing 2 to 4, new pixel 1 lies at 1.5 * 0.5 - 0.5 = 0.25,
            // so 3/4 of pixel 0 and 1/4 of pixel 1; new pixel 0 lies at -0.25 and the clamps turn
            // both its taps into pixel 0.
            const float at = (static_cast<float>(i) + 0.5f) * step - 0.5f;
            const int s = static_cast<int>(std::floor(at));
            const float t = at - static_cast<float>(s);
            taps.push_back({std::clamp(s, 0, from - 1), 1.0f - t});
            taps.push_back({std::clamp(s + 1, 0, from - 1), t});
        }
    }
    // Closing entry, so first[i + 1] exists for the last pixel too.
    first.push_back(taps.size());
}

}  // namespace

Image Resampled(const Image& source, int width, int height) {
    if (source.Empty() || width < 1 || height < 1) {
        return {};
    }
    std::vector<Tap> xs;
    std::vector<Tap> ys;
    std::vector<size_t> xFirst;
    std::vector<size_t> yFirst;
    AxisTaps(source.Width(), width, xs, xFirst);
    AxisTaps(source.Height(), height, ys, yFirst);
    Image out(width, height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (size_t j = yFirst[row]; j < yFirst[row + 1]; ++j) {
                for (size_t i = xFirst[x]; i < xFirst[x + 1]; ++i) {
                    const Rgba8& p = source.At(xs[i].Source, ys[j].Source);
                    const float w = xs[i].Weight * ys[j].Weight * p.a;
                    r += w * p.r;
                    g += w * p.g;
                    b += w * p.b;
                    a += w;
                }
            }
            Rgba8& q = out.At(x, row);
            // Dividing by the alpha sum takes the alpha back out of the colours. Where all the
            // taps are clear the pixel stays as the new image was created.
            if (a > 0.0f) {
                q.r = static_cast<uint8_t>(std::clamp(r / a + 0.5f, 0.0f, 255.0f));
                q.g = static_cast<uint8_t>(std::clamp(g / a + 0.5f, 0.0f, 255.0f));
                q.b = static_cast<uint8_t>(std::clamp(b / a + 0.5f, 0.0f, 255.0f));
                q.a = static_cast<uint8_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

}  // namespace Engine::detail
