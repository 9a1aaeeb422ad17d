// Parsing a whole document into a tree, and the errors of writing.
#include "engine/storage/json_serializer.h"

namespace Engine::Json {

namespace detail {

void ThrowWriteError(const WriteFault& fault) {
    const std::string where = fault.Path.empty() ? "the document" : "member \"" + fault.Path + "\"";
    throw WriteError(fault.Path, where + ": " + fault.Problem);
}

}  // namespace detail

Value Parse(std::string_view text) {
    Value tree;
    detail::ReadText(text, detail::SlotOf(tree));
    return tree;
}

}  // namespace Engine::Json
