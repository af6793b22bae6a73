#pragma once
// A control's notification of its owner: a target object and a member of the
// target's class that takes the control. The owner registers the two
// separately or together; the notification runs only while both are set.
//
//     view->setClickNotify(this, &MyDialog::viewClicked, &MyDialog::viewOpened);

#include <functional>
#include <type_traits>

template <class Control>
class zel_ControlNotify {
public:
    template <class Target>
    using Member = void (Target::*)(Control*);

    // Stores the target when given (not null).
    void setTarget(void* target)
    {
        if (target != nullptr)
            m_target = target;
    }
    // Stores the member when given (not null); it is called on the target.
    template <class Target>
    void setMember(Member<Target> member)
    {
        if (member == nullptr)
            return;
        m_member = [member](void* target, Control* control) { (static_cast<Target*>(target)->*member)(control); };
    }
    // Stores those given (not null).
    template <class Target>
    void store(Target* target, Member<Target> member)
    {
        setTarget(target);
        setMember<Target>(member);
    }
    // The same, but both null clear the notification.
    template <class Target>
    void set(Target* target, Member<Target> member)
    {
        if (target == nullptr && member == nullptr)
            clear();
        else
            store<Target>(target, member);
    }
    void clear()
    {
        m_target = nullptr;
        m_member = nullptr;
    }
    void clearTarget() { m_target = nullptr; }
    bool isSet() const { return m_target != nullptr && m_member != nullptr; }
    bool hasMember() const { return m_member != nullptr; }
    void* target() const { return m_target; }
    // Calls the member with the control; false (nothing called) unless both
    // the target and the member are set.
    bool call(Control* control) const
    {
        if (!isSet())
            return false;
        const auto member = m_member;  // the member may register anew
        member(m_target, control);
        return true;
    }

private:
    void* m_target = nullptr;
    std::function<void(void*, Control*)> m_member;
};
