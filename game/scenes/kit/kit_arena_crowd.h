// The kit arena's spectators: stands outside the walls with a crowd of the mannequin's crowd
// variant dancing on them, baked once into vertex animation and drawn without skinning.
#pragma once

#include <filesystem>

namespace Veltra::Scenes::KitArena {

// Nothing of it collides or is walked on; without the model an error says so and the stands
// stay empty.
void BuildSpectators(const std::filesystem::path& models);

}  // namespace Veltra::Scenes::KitArena
