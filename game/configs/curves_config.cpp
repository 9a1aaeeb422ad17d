// Names of the curve types, as messages print them.
#include "game/configs/curves_config.h"

namespace Veltra::Configs {

const char* CurveTypeName(CurveType type) {
    switch (type) {
        case CurveType::EaseInOut:
            return "EaseInOut";
        case CurveType::SlowIn:
            return "SlowIn";
        case CurveType::FastIn:
            return "FastIn";
    }
    return "Unknown";
}

}  // namespace Veltra::Configs
