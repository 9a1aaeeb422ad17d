// How a record names its JSON members. Light on purpose: a record's header includes only this,
// and the reading and writing machinery (json_serializer.h) stays in the files that read or
// write.
#pragma once

namespace Engine::Json {

// One serialized member of a record: its JSON name and the field it maps to.
template <class Owner, class T>
struct FieldRef {
    const char* Name;
    T Owner::*Member;
};
template <class Owner, class T>
constexpr FieldRef<Owner, T> Field(const char* name, T Owner::*member) {
    return {name, member};
}

// A record lists its members with `static constexpr auto JsonFields()` returning a tuple of
// Field(...) in declaration order.
template <class T>
concept Record = requires {
    T::JsonFields();
};

}  // namespace Engine::Json
