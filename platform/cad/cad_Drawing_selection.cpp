// The drawing's selection and highlight, and what the host only shows:
// temporary vectors, zoom, pan, messages and progress.

#include "cad_Drawing.h"
#include "cad_Drawing_detail.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cad {

// --- selection, highlight and what the host only shows -------------------------------------------------

EditResult Drawing::select(const std::vector<std::wstring>& handles)
{
    const std::wstring call = L"select " + handleList(handles);
    for (const auto& h : handles)
        if (!exists(h))
            return fail(call, L"no entity " + h);
    m_selection.clear();
    for (const auto& h : handles)
        if (std::find(m_selection.begin(), m_selection.end(), h) == m_selection.end())
            m_selection.push_back(h);
    return succeed(call, m_selection);
}

EditResult Drawing::addToSelection(const std::wstring& handle)
{
    const std::wstring call = L"addToSelection " + handle;
    if (!exists(handle))
        return fail(call, L"no entity " + handle);
    if (std::find(m_selection.begin(), m_selection.end(), handle) == m_selection.end())
        m_selection.push_back(handle);
    return succeed(call, m_selection);
}

void Drawing::clearSelection()
{
    m_selection.clear();
    record(L"clearSelection");
}

EditResult Drawing::selectAtPoint(const Point& point, double within)
{
    const std::wstring call = L"selectAtPoint " + pointW(point);
    std::vector<std::wstring> found = entitiesNear(point, within);
    if (found.empty())
        return fail(call, L"nothing at the point");
    m_selection = found;
    return succeed(call, found);
}

EditResult Drawing::highlight(const std::wstring& handle)
{
    const std::wstring call = L"highlight " + handle;
    Entity* e = find(handle);
    if (!e)
        return fail(call, L"no entity " + handle);
    e->highlighted = true;
    return succeed(call);
}

EditResult Drawing::unhighlight(const std::wstring& handle)
{
    const std::wstring call = L"unhighlight " + handle;
    Entity* e = find(handle);
    if (!e)
        return fail(call, L"no entity " + handle);
    e->highlighted = false;
    return succeed(call);
}

void Drawing::drawVector(const Point& from, const Point& to, int colour)
{
    m_vectors.push_back({from, to, colour});
    record(L"drawVector " + pointW(from) + L" " + pointW(to) + L" colour " + std::to_wstring(colour));
}

void Drawing::clearTemporaryVectors()
{
    m_vectors.clear();
    record(L"clearTemporaryVectors");
}

void Drawing::zoomToBox(const Box& box)
{
    record(L"zoomToBox " + (box.empty ? std::wstring(L"(empty)") : pointW(box.min) + L" " + pointW(box.max)));
}

void Drawing::zoomToEntities(const std::vector<std::wstring>& handles)
{
    record(L"zoomToEntities " + handleList(handles));
}

void Drawing::pan(const Vector& by)
{
    record(L"pan " + pointW(by));
}

void Drawing::message(const std::wstring& text)
{
    record(L"message " + text);
}

void Drawing::progressStart(const std::wstring& text, int low, int high)
{
    record(L"progressStart " + text + L" " + std::to_wstring(low) + L".." + std::to_wstring(high));
}

void Drawing::progressSet(int position)
{
    record(L"progressSet " + std::to_wstring(position));
}

void Drawing::progressEnd()
{
    record(L"progressEnd");
}

}  // namespace cad
