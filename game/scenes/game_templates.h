// The game's templates: the pooled objects spawned at run time.
#pragma once

namespace Veltra::Scenes {

// "Road": a road entity with its line.
void RegisterGameTemplates();

}  // namespace Veltra::Scenes
