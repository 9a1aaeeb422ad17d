// The scenario reader: any text gives a scenario or an error naming the file, never a failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/scenario.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto scenario = Veltra::App::Scenario::FromText(text, "scenario.json", error);
    if (scenario == nullptr && error.rfind("scenario.json: ", 0) != 0) {
        Fuzz::Finding("a refused scenario's error does not name the file: " + error);
    }
    return 0;
}
