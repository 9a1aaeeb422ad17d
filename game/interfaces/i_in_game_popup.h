// IInGamePopup: marks the popups that sit on the map, so they can be found and closed together.
#pragma once

namespace Veltra::Interfaces {

class IInGamePopup {
public:
    virtual ~IInGamePopup() = default;
};

}  // namespace Veltra::Interfaces
