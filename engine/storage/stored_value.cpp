// Names of the stored value types.
#include "engine/storage/stored_value.h"

namespace Engine {

std::string_view TypeName(StoredType type) {
    switch (type) {
        case StoredType::Int:
            return "int";
        case StoredType::Float:
            return "float";
        case StoredType::String:
            return "string";
    }
    return "?";
}

}  // namespace Engine
