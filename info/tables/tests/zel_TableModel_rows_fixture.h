#pragma once
// The table model's tests of its rows: a model over world objects of a small
// project, and the order a heap sort of its shown rows gives when it reads
// every compared cell afresh (the order a sort of the same rows always gave,
// ties included).

#include "property_store_fixture.h"

#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "zel_PropertyObject.h"
#include "zel_TableModel.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tablerows {

class TableModelRowsTest : public storetest::UnitsTest {
protected:
    ~TableModelRowsTest() noexcept override {}
    void SetUp() override
    {
        UnitsTest::SetUp();
        loadTexts("P_not_exist=(none)\nP_no_rights=(hidden)\nP_sum=Count\n");
    }

    ow_PropertyDefinition* define(const char* type, const char* name, int dataType, int access = 0)
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, type);
        definition->setDataType(dataType);
        definition->setAccessType(access);
        return definition;
    }
    // Twelve rows, three grades ("a" and "A" differ as texts and not in the
    // natural order), sizes with repeats, names all different.
    void makeGrades()
    {
        const wchar_t* grades[] = {L"b", L"a", L"c", L"A", L"b", L"a", L"c", L"b", L"a", L"b", L"c", L"a"};
        const wchar_t* sizes[] = {L"10", L"2", L"2", L"10", L"1", L"2", L"10", L"1", L"1", L"2", L"2", L"10"};
        for (int i = 0; i < 12; ++i) {
            const std::wstring name = L"R" + std::to_wstring(12 - i);
            row("ZEL-PIPE", name.c_str(), {{"GRADE", grades[i]}, {"SIZE", sizes[i]}});
        }
    }
    zel_PropertyObject* row(const char* type, const wchar_t* name,
                            std::initializer_list<std::pair<const char*, const wchar_t*>> values = {})
    {
        zel_PropertyObject* object = newObject(project(), type);
        object->setName(zel_UcString(name));
        for (const auto& [property, text] : values)
            object->setPropertyText(vc_String(property), vc_String(text), false);
        rows.append(object);
        return object;
    }
    void show(const char* columns)
    {
        model.setObjects(&rows, true);
        model.setColumnProperties(zel_TokenString(columns, ";"));
        model.setColumnTitles(zel_UcTokenString(zel_UcString(columns), L";"), 0);
    }

    // The row places in the order of a heap sort over the shown rows that
    // compares cell texts read afresh at every comparison, with the model's
    // rules: natural order, equal texts decided by the next sort key, rows
    // equal in every key in the order the heap leaves them.
    std::vector<int> heapOrder(const std::vector<std::pair<int, bool>>& keys)
    {
        const int n = model.rowCount();
        std::vector<std::vector<zel_UcString>> texts(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r)
            for (const auto& key : keys)
                texts[static_cast<std::size_t>(r)].push_back(model.cellText(r, key.first));
        std::vector<int> heap(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r)
            heap[static_cast<std::size_t>(r)] = r;
        int size = n;
        const auto text = [&](int at, std::size_t p) -> const zel_UcString& {
            return texts[static_cast<std::size_t>(heap[static_cast<std::size_t>(at)])][p];
        };
        const auto after = [&](std::size_t p, const zel_UcString& x, const zel_UcString& y) {
            return keys[p].second ? x > y : y > x;
        };
        const auto differ = [&](std::size_t from, int a, int b, bool& later) {
            for (std::size_t p = from; p < keys.size(); ++p)
                if (!(text(a, p) == text(b, p))) {
                    later = after(p, text(a, p), text(b, p));
                    return true;
                }
            return false;
        };
        const auto sift = [&](int at) {
            for (;;) {
                const int left = 2 * at + 1;
                const int right = left + 1;
                if (left >= size)
                    return;
                int child = left;
                if (right != size) {
                    bool later = false;
                    child = differ(0, left, right, later) ? (later ? right : left) : right;
                }
                bool swap = after(0, text(at, 0), text(child, 0));
                if (!swap && text(at, 0) == text(child, 0)) {
                    bool later = false;
                    swap = differ(1, at, child, later) && later;
                }
                if (!swap)
                    return;
                std::swap(heap[static_cast<std::size_t>(at)], heap[static_cast<std::size_t>(child)]);
                at = child;
            }
        };
        for (int i = size / 2 + 1; i >= 0; --i)
            sift(i);
        std::vector<int> order;
        for (int i = 0; i < n; ++i) {
            order.push_back(heap[0]);
            heap[0] = heap[static_cast<std::size_t>(n - i - 1)];
            size = n - i - 1;
            sift(0);
        }
        return order;
    }
    std::vector<zel_PropertyObject*> shownObjects()
    {
        std::vector<zel_PropertyObject*> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.rowObject(r));
        return out;
    }

    vc_Collection<zel_PropertyObject> rows;
    zel_TableModel model;
};

}  // namespace tablerows
