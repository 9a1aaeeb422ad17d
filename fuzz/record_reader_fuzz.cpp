// The progress record reader: any text either reads or is refused with the reader's own error,
// and a record that reads is written and read back to the same record, range checks included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/json_serializer.h"
#include "fuzz/fuzz_input.h"
#include "game/app_managers/m_data_checks.h"
#include "game/data_containers/continent_save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Veltra::DataContainers::ContinentSaveData record;
    try {
        Engine::Json::Deserialize(text, record);
    } catch (const Engine::Json::ReadError&) {
        return 0;
    }
    Veltra::AppManagers::CheckRecord(record, {});
    const std::string written = Engine::Json::Serialize(record);
    Veltra::DataContainers::ContinentSaveData back;
    try {
        Engine::Json::Deserialize(written, back);
    } catch (const Engine::Json::ReadError& e) {
        Fuzz::Finding(std::string("a written record does not read back: ") + e.what());
    }
    if (!Veltra::AppManagers::CheckRecord(back, {}).Changes.empty()) {
        Fuzz::Finding("a checked record changes when checked again");
    }
    if (Engine::Json::Serialize(back) != written) {
        Fuzz::Finding("a record read back is written differently: " + written);
    }
    return 0;
}
