// Names of the shared enumerations, as messages print them.
#include "game/components/enums.h"

namespace Veltra::Components {

const char* ResourceTypeName(ResourceType type) {
    switch (type) {
        case ResourceType::Electricity:
            return "Electricity";
        case ResourceType::Water:
            return "Water";
        case ResourceType::Food:
            return "Food";
        case ResourceType::Empty:
            return "Empty";
    }
    return "Unknown";
}

}  // namespace Veltra::Components
