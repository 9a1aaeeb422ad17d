// The visible UI in drawing order, with the opacity each element is drawn at.
#pragma once

#include <vector>

namespace Engine {

class Canvas;
class Graphic;

struct VisibleGraphic {
    const Graphic* Element;
    const Canvas* OwnCanvas;  // the nearest canvas above the element
    float Alpha;              // colour alpha times the canvas groups'
};

// Root canvases by sorting order (creation order breaks ties), each subtree depth first in
// sibling order; disabled canvases, inactive objects and disabled graphics are left out.
void CollectVisibleGraphics(std::vector<VisibleGraphic>& out);

}  // namespace Engine
