#pragma once
// Helpers of the electrical list built-ins' tests: what a list built-in
// answers as names (or its table lines as text), the switch "QUINTAR" for a
// scope, and small electrical worlds around the objects the lists are asked of.

#include "electric_test_world.h"

#include "vc_Collection.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "zel_ListProperty.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace electrictest {
namespace builtins_electric {

// One request and what it should list.
struct ListCase {
    const wchar_t* name;
    zel_PropertyObject* object;
    const wchar_t* expected;
};

class ElectricListTest : public ElectricTest {
protected:
    // The switch set to "ON" or "OFF" for the scope of the result.
    static std::unique_ptr<vc_EnvironmentScope> quintar(bool on)
    {
        return std::make_unique<vc_EnvironmentScope>(vc_String(L"QUINTAR"), vc_String(on ? L"ON" : L"OFF"));
    }

    // The answer to the name, checked to be a list property named by the
    // request's first word with an empty value text, and released again.
    // Listed objects as names (nameOf), lines through show.
    template <class Show>
    static std::wstring answer(zel_PropertyObject* object, const wchar_t* name, Show show)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (!value)
            return L"<none>";
        std::wstring text;
        auto* list = dynamic_cast<zel_ListProperty*>(value);
        std::wstring first(name);
        first = first.substr(0, first.find(L'.'));
        if (!list) {
            text = L"<no list>";
        } else {
            EXPECT_EQ(std::wstring(vc_String(list->name().asChar()).asWChar()), first);
            EXPECT_EQ(list->value().length(), 0);
            if (const vc_Collection<zel_PropertyObject>* objects = list->valueList())
                text = show(*objects);
            else
                text = L"<no objects>";
        }
        object->deleteProperty(value);
        return text;
    }
    static std::wstring listed(zel_PropertyObject* object, const wchar_t* name)
    {
        return answer(object, name, [](const vc_Collection<zel_PropertyObject>& objects) { return namesOf(objects); });
    }
    // Table lines as "column=value|..." joined by ";".
    static std::wstring linesOf(zel_PropertyObject* object, const wchar_t* name)
    {
        return answer(object, name, [](const vc_Collection<zel_PropertyObject>& lines) {
            std::wstring text;
            for (std::uint32_t i = 0; i < lines.count(); ++i) {
                if (i)
                    text += L";";
                vc_Collection<zel_Property> values;
                lines.at(i)->getProperties(values, 0);
                for (std::uint32_t v = 0; v < values.count(); ++v) {
                    if (v)
                        text += L"|";
                    zel_Property* value = values.at(v);
                    text += vc_String(value->name().asChar()).asWChar();
                    text += L"=";
                    const wchar_t* wide = value->value().asWChar();
                    text += wide ? wide : L"";
                }
            }
            return text;
        });
    }

    void expectLists(std::initializer_list<ListCase> cases)
    {
        for (const ListCase& c : cases)
            EXPECT_EQ(listed(c.object, c.name), std::wstring(c.expected))
                << vc_String(c.name).asChar() << " of " << vc_String(nameOf(c.object).c_str()).asChar();
    }

    // A world object with a property set.
    zel_WorldObject* make(const char* type, const wchar_t* name, const char* property, const wchar_t* value)
    {
        zel_WorldObject* made = ElectricTest::make(type, name);
        set(made, property, value);
        return made;
    }
    using ElectricTest::make;

    // A cable linked under major, with its two points.
    zel_WorldObject* cable(zel_PropertyObject* major, const wchar_t* name)
    {
        zel_WorldObject* made = make("ZEL-ECAB", name);
        point(made, L"1");
        point(made, L"2");
        if (major)
            link(major, made);
        return made;
    }
    zel_WorldObject* under(zel_PropertyObject* major, const char* type, const wchar_t* name)
    {
        zel_WorldObject* made = make(type, name);
        link(major, made);
        return made;
    }
};

}  // namespace builtins_electric
}  // namespace electrictest
