#pragma once
// A thread's own object that stays usable while the program ends. When a
// thread calls exit, C++ destroys that thread's thread_local objects first and
// the program's static objects after them, and a static object's end may still
// call into the engine (the database object commits the session at exit). A
// plain thread_local would be written after its destructor ran; this one hands
// out a spare object instead, made once and never destroyed.

#include <new>

namespace odb {

// Tag makes each use an object of its own (a struct declared at the use).
template <class T, class Tag>
class ThreadOwn {
public:
    static T& get()
    {
        if (t_gone) [[unlikely]]
            return spare();
        return t_holder.value;
    }

private:
    struct Holder {
        T value{};
        ~Holder() { t_gone = true; }
    };
    // Trivially destroyed, so it can be read after the thread's objects went.
    static inline thread_local bool t_gone = false;
    static inline thread_local Holder t_holder;

    // Shared by whatever runs after its thread's own objects are gone: at exit
    // that is the one thread that ends the program.
    static T& spare()
    {
        static T* const late = new T();
        return *late;
    }
};

}  // namespace odb
