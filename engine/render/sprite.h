// Sprite: a picture with its size in world units and its pivot, shared by the renderers that show
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/image.h"

namespace Engine {

class ShapePainter;

class Sprite {
public:
    // `pixelsPerUnit` texels make one world unit; the pivot is a fraction of the picture,
    // (0.5, 0.5) for its centre, with y up.
    static std::shared_ptr<Sprite> Create(Image image, float pixelsPerUnit,
                                          glm::vec2 pivot = {0.5f, 0.5f}, std::string name = {});
    // Loads a PNG file; null with a message in `error` if it cannot be read.
    static std::shared_ptr<Sprite> Load(const std::string& path, float pixelsPerUnit,
                                        std::string* error = nullptr);

    const std::string& Name() const { return _name; }
    const Image& GetImage() const { return _image; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    glm::vec2 Pivot() const { return _pivot; }
    // Width and height in world units.
    glm::vec2 Size() const;
    // Unique for the life of the process; caches of device textures key on it.
    uint64_t Id() const { return _id; }

    Sprite(Image image, float pixelsPerUnit, glm::vec2 pivot, std::string name);

private:
    Image _image;
    float _pixelsPerUnit;
    glm::vec2 _pivot;
    std::string _name;
    uint64_t _id;
};

}  // namespace Engine
