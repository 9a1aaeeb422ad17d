// Run-time type identity: each engine-visible class names itself and its base once.
#pragma once

#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Engine {

struct TypeInfo {
    std::string_view FullName;  // "Veltra::AppManagers::MData"
    const TypeInfo* Base = nullptr;
    const std::type_info* Rtti = nullptr;

    // True if `object`'s run-time class is exactly this class.
    template <class O>
    bool IsExactClassOf(const O& object) const {
        return Rtti != nullptr && typeid(object) == *Rtti;
    }

    // The name after the last "::".
    std::string_view ShortName() const {
        const auto pos = FullName.rfind("::");
        return pos == std::string_view::npos ? FullName : FullName.substr(pos + 2);
    }

    bool IsSameOrSubclassOf(const TypeInfo& potentialBase) const {
        for (const TypeInfo* t = this; t != nullptr; t = t->Base) {
            if (t == &potentialBase) {
                return true;
            }
        }
        return false;
    }

    friend bool operator==(const TypeInfo& a, const TypeInfo& b) { return &a == &b; }
};

// True when T declares its identity itself (ENGINE_TYPE) rather than inheriting its base's.
template <class T>
concept DeclaresOwnType = std::is_same_v<typename T::EngineDeclaredType, T>;

namespace detail {
// The compiler spells the full, namespace-qualified name of T in __PRETTY_FUNCTION__.
template <class T>
constexpr std::string_view PrettyTypeName() {
    constexpr std::string_view fn = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    constexpr auto start = fn.find(key) + key.size();
    constexpr auto end = fn.find_first_of(";]", start);
    return fn.substr(start, end - start);
}
}  // namespace detail

// The full name of an object's run-time class ("Veltra::AppManagers::MCamera").
std::string_view RuntimeTypeName(const std::type_info& type);

// The full name of a class, as the compiler spells it.
template <class T>
constexpr std::string_view TypeNameOf() {
    return detail::PrettyTypeName<T>();
}

// The identity of class T: the one it declares, or, for a class that declares none, one made for
// it whose base is the nearest ancestor that declares one.
template <class T>
const TypeInfo& TypeOf() {
    if constexpr (requires { T::StaticType(); }) {
        if (T::StaticType().FullName == TypeNameOf<T>()) {
            return T::StaticType();
        }
        static const TypeInfo made{TypeNameOf<T>(), &T::StaticType(), &typeid(T)};
        return made;
    } else {
        static const TypeInfo made{TypeNameOf<T>(), nullptr, &typeid(T)};
        return made;
    }
}

}  // namespace Engine

// Declares the identity of a class derived from Engine::Object (or any class with the same
// StaticType/GetType pair). Put it in the public part of the class body.
#define ENGINE_TYPE(Self, BaseClass)                                                   \
public:                                                                                \
    using EngineDeclaredType = Self;                                                   \
    static const ::Engine::TypeInfo& StaticType() {                                    \
        static_assert(std::is_base_of_v<BaseClass, Self>, "not a base of this class"); \
        static const ::Engine::TypeInfo info{::Engine::TypeNameOf<Self>(),             \
                                             &BaseClass::StaticType(), &typeid(Self)}; \
        return info;                                                                   \
    }                                                                                  \
    const ::Engine::TypeInfo& GetType() const override {                               \
        return StaticType();                                                           \
    }                                                                                  \
                                                                                       \
private:
