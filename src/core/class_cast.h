#pragma once

#include <type_traits>
#include <typeinfo>

// dynamic_cast with its answer remembered for the object's class. A cast
// over a deep hierarchy compares the class names of every level between the
// object's class and the one asked for; code that casts object after object
// of the same class (every column of a schema) pays that once per class on
// each thread. The last class seen is kept per target and source type.
template <class To, class From>
To* ClassCast(From* Object)
{
    static_assert(std::is_polymorphic_v<From>, "the source type needs a vtable");
    static_assert(std::is_base_of_v<std::remove_cv_t<From>, std::remove_cv_t<To>>,
                  "only casts down a hierarchy are remembered");
    if (!Object) {
        return nullptr;
    }
    struct TLastClass {
        const std::type_info* Type = nullptr;
        bool Is = false;
    };
    thread_local TLastClass last;
    const std::type_info* type = &typeid(*Object);
    if (last.Type != type) {
        To* cast = dynamic_cast<To*>(Object);
        last = {type, cast != nullptr};
        return cast;
    }
    // The object is of the class just checked, so the static cast is the
    // one the dynamic cast would make.
    return last.Is ? static_cast<To*>(Object) : nullptr;
}
