// The game's templates: the pooled objects spawned at run time.
#pragma once

namespace Veltra::Configs {
struct CoreConfig;
}

namespace Veltra::Scenes {

// "Road" (a road entity with its line), the batches per resource type, "Coin", and the request
// icons per resource type; `core` gives the resource colours (white without it).
void RegisterGameTemplates(const Configs::CoreConfig* core = nullptr);

}  // namespace Veltra::Scenes
