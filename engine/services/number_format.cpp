// The separator through a locale object of its own (newlocale), never through setlocale.
#include "engine/services/number_format.h"

#include <langinfo.h>
#include <locale.h>

#include "engine/core/per_run.h"

namespace Engine {
namespace {

// Answers with the separator forced for this run if there is one, otherwise with the user's own,
// which is looked up on first need and kept in a function-local static.
PerRun<std::optional<std::string>>& Forced() {
    static PerRun<std::optional<std::string>> forced;
    return forced;
}

}  // namespace

std::string NumberFormat::DecimalSeparatorOf(const char* localeName) {
    locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        return ".";
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // Copied into a string before freelocale, because the text may belong to the locale object.
    std::string separator = radix != nullptr && *radix != '\0' ? radix : ".";
    freelocale(locale);
    return separator;
}

std::string NumberFormat::DecimalSeparator() {
    // Checked before the static, so an override works even after the user's separator has been
    // read.
    if (const std::optional<std::string>& forced = Forced().Get()) {
        return *forced;
    }
    static const std::string user = DecimalSeparatorOf("");
    return user;
}

void NumberFormat::OverrideDecimalSeparator(std::optional<std::string> separator) {
    Forced().Get() = std::move(separator);
}

}  // namespace Engine
