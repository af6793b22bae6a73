#pragma once
// The GUI class kit's objects and its class table.
//
// Every kit class has a record in the class table: its name, the record of
// its base class, a creator that makes a default instance, and the instance
// size. Layout files name window classes by these names (kit_Layout.h), and
// "is this window a VButton, or of a class derived from it" is asked against
// the records. The kit registers its own classes when the table is first
// used; the system's layers register theirs at start-up.
//
// A class takes part by V_CLASS in its declaration and V_CLASS_DEFINE (or
// V_CLASS_DEFINE_ABSTRACT for a class without a default instance) in one
// source.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class VObject;

class VClass {
public:
    using Creator = VObject* (*)();

    VClass(const char* name, const VClass* base, Creator creator, std::size_t size);
    VClass(const VClass&) = delete;
    VClass& operator=(const VClass&) = delete;

    const std::string& name() const { return m_name; }
    const VClass* base() const { return m_base; }
    std::size_t size() const { return m_size; }
    // A new default instance; null for a class without a creator.
    VObject* create() const { return m_creator ? m_creator() : nullptr; }
    bool hasCreator() const { return m_creator != nullptr; }
    // This class, or one derived from it.
    bool isKindOf(const VClass& other) const;

private:
    std::string m_name;
    const VClass* m_base;
    Creator m_creator;
    std::size_t m_size;
};

class VClassTable {
public:
    // The process's table, with the kit's own classes registered.
    static VClassTable& instance();

    // A name is registered once; a second record of the same name is ignored.
    void add(const VClass& record);
    // Null when no class has that name.
    const VClass* find(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    VClassTable() = default;
    std::map<std::string, const VClass*> m_records;
};

class VObject {
public:
    VObject() = default;
    VObject(const VObject&) = delete;
    VObject& operator=(const VObject&) = delete;
    virtual ~VObject() = default;

    static const VClass& classRecord();
    // The record of the object's class.
    virtual const VClass& classOf() const;

    // Of exactly that class / of it or a class derived from it.
    bool isA(const VClass& record) const { return &classOf() == &record; }
    bool isKindOf(const VClass& record) const { return classOf().isKindOf(record); }
};

// The object as a T when its class is T or derived from it; null otherwise.
template <class T>
T* kit_cast(VObject* object)
{
    return object != nullptr && object->isKindOf(T::classRecord()) ? dynamic_cast<T*>(object) : nullptr;
}

#define V_CLASS(Name)                                                                                                  \
public:                                                                                                                \
    static const VClass& classRecord();                                                                                \
    const VClass& classOf() const override;

#define V_CLASS_DEFINE(Name, Base)                                                                                     \
    const VClass& Name::classRecord()                                                                                  \
    {                                                                                                                  \
        static const VClass record(                                                                                    \
            #Name, &Base::classRecord(), []() -> VObject* { return new Name(); }, sizeof(Name));                       \
        return record;                                                                                                 \
    }                                                                                                                  \
    const VClass& Name::classOf() const                                                                                \
    {                                                                                                                  \
        return classRecord();                                                                                          \
    }

#define V_CLASS_DEFINE_ABSTRACT(Name, Base)                                                                            \
    const VClass& Name::classRecord()                                                                                  \
    {                                                                                                                  \
        static const VClass record(#Name, &Base::classRecord(), nullptr, sizeof(Name));                                \
        return record;                                                                                                 \
    }                                                                                                                  \
    const VClass& Name::classOf() const                                                                                \
    {                                                                                                                  \
        return classRecord();                                                                                          \
    }
