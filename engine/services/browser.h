// Browser: opens web addresses in the system browser; headless runs record them instead.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class Browser {
public:
    // False, with SDL's reason in `error`, when the system could not open it. Recording only,
    // it is kept in Opened() and succeeds.
    static bool OpenUrl(const std::string& address, std::string* error = nullptr);
    // Headless runs and tests open nothing.
    static void SetRecordOnly(bool recordOnly);
    static bool RecordOnly();
    // Every address asked for, opened or recorded, in order.
    static const std::vector<std::string>& Opened();
    static void ClearOpened();
};

}  // namespace Engine
