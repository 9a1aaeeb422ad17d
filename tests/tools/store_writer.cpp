// Test helper: flushes numbered states into a store until killed, reporting each on stdout.
// Usage: store_writer <store file>. Reports are 8-byte native integers: first the number of
// the flush found in the store at start, then each flush number once its Flush returned.
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "engine/storage/sqlite_key_value_store.h"
#include "tests/tools/store_writer_pattern.h"

namespace {

void Report(int64_t n) {
    // Under PIPE_BUF, so a report is never torn.
    if (write(STDOUT_FILENO, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
        _exit(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_writer <store file>\n");
        return 2;
    }
    auto store = Engine::SqliteKeyValueStore::Open(argv[1]);
    if (!store) {
        return 3;
    }
    int32_t n = store->GetInt("flushed", 0);
    Report(n);
    for (;;) {
        ++n;
        StoreWriterPattern::WriteFlush(*store, n);
        if (!store->Flush()) {
            return 4;
        }
        Report(n);
    }
}
