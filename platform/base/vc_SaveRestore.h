#pragma once
// vc_SaveRestore: a setting changed for the time of a scope. The scope keeps
// the value the setting has when it begins, may set another, and sets the
// kept value again when it ends, on every way out (early returns and
// exceptions too). Scopes of one setting nest: each gives back what it found.
//
//   vc_SaveRestore<T>        a variable (a member, a file's or a thread's
//                            static): vc_SaveRestore busy(t_busy, true);
//   vc_SaveRestoreBy<T, Set> a setting behind a getter and a setter: an
//                            object with its getter and setter members,
//     const vc_SaveRestoreBy quiet(state, &ow_KernelState::checkMode, &ow_KernelState::setCheckMode, 0);
//                            or the getter's value now and a callable that
//                            takes the kept value back,
//     const vc_SaveRestoreBy user(vc_Environment::userName(), &vc_Environment::setUserName);

#include <type_traits>
#include <utility>

template <class T>
class vc_SaveRestore {
public:
    // Keeps the variable's value; the scope may change the variable itself.
    explicit vc_SaveRestore(T& variable) : m_variable(variable), m_saved(variable) {}
    // Keeps the variable's value and sets value.
    template <class U>
    vc_SaveRestore(T& variable, U&& value) : m_variable(variable), m_saved(variable)
    {
        m_variable = std::forward<U>(value);
    }
    ~vc_SaveRestore() { m_variable = std::move(m_saved); }
    vc_SaveRestore(const vc_SaveRestore&) = delete;
    vc_SaveRestore& operator=(const vc_SaveRestore&) = delete;

    // The value the scope found.
    const T& saved() const { return m_saved; }

private:
    T& m_variable;
    T m_saved;
};

// The setter member of one object as a callable.
template <class Object, class Setter>
struct vc_MemberSetter {
    Object* object;
    Setter set;
    template <class V>
    void operator()(V&& value) const
    {
        (object->*set)(std::forward<V>(value));
    }
};

template <class T, class Set>
class vc_SaveRestoreBy {
public:
    // Keeps the getter's value of the object and sets value through the
    // setter; the setter takes the kept value back when the scope ends.
    template <class Object, class Getter, class Setter, class U>
    vc_SaveRestoreBy(Object& object, Getter get, Setter set, U&& value)
        : m_saved((object.*get)()), m_set(Set{&object, set})
    {
        m_set(std::forward<U>(value));
    }
    // Keeps current; set(current) runs when the scope ends.
    vc_SaveRestoreBy(T current, Set set) : m_saved(std::move(current)), m_set(std::move(set)) {}
    // The same, and set(value) runs now.
    template <class U>
    vc_SaveRestoreBy(T current, Set set, U&& value) : m_saved(std::move(current)), m_set(std::move(set))
    {
        m_set(std::forward<U>(value));
    }
    ~vc_SaveRestoreBy() { m_set(m_saved); }
    vc_SaveRestoreBy(const vc_SaveRestoreBy&) = delete;
    vc_SaveRestoreBy& operator=(const vc_SaveRestoreBy&) = delete;

    const T& saved() const { return m_saved; }

private:
    T m_saved;
    Set m_set;
};

template <class T, class Set>
vc_SaveRestoreBy(T, Set) -> vc_SaveRestoreBy<T, Set>;
template <class T, class Set, class U>
vc_SaveRestoreBy(T, Set, U&&) -> vc_SaveRestoreBy<T, Set>;
template <class Object, class Getter, class Setter, class U>
vc_SaveRestoreBy(Object&, Getter, Setter, U&&)
    -> vc_SaveRestoreBy<std::decay_t<decltype((std::declval<Object&>().*std::declval<Getter>())())>,
                        vc_MemberSetter<Object, Setter>>;
