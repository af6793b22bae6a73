// The drawing's edits of entity values (attributes, layer, colour,
// visibility, text) and of groups.

#include "cad_Drawing.h"
#include "cad_Drawing_detail.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cad {

// --- entity values ---------------------------------------------------------------------------------

EditResult Drawing::setAttribute(const std::wstring& handle, const std::wstring& key, const std::wstring& value)
{
    const std::wstring call = L"setAttribute " + handle + L" " + key + L"=" + value;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    if (key.empty())
        return fail(call, L"an attribute needs a key");
    find(handle)->attributes[key] = value;
    return succeed(call);
}

EditResult Drawing::removeAttribute(const std::wstring& handle, const std::wstring& key)
{
    const std::wstring call = L"removeAttribute " + handle + L" " + key;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    find(handle)->attributes.erase(key);
    return succeed(call);
}

std::optional<std::wstring> Drawing::attribute(const std::wstring& handle, const std::wstring& key) const
{
    const Entity* e = entity(handle);
    if (!e)
        return std::nullopt;
    auto it = e->attributes.find(key);
    if (it == e->attributes.end())
        return std::nullopt;
    return it->second;
}

EditResult Drawing::setEntityLayer(const std::wstring& handle, const std::wstring& layerName)
{
    const std::wstring call = L"setEntityLayer " + handle + L" " + layerName;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    const Layer* target = layer(layerName);
    if (!target)
        return fail(call, L"no layer " + layerName);
    if (target->locked)
        return fail(call, L"layer " + layerName + L" is locked");
    find(handle)->layer = layerName;
    return succeed(call);
}

EditResult Drawing::setColour(const std::wstring& handle, int colour)
{
    const std::wstring call = L"setColour " + handle + L" " + std::to_wstring(colour);
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    if (colour < 0 || colour > kColourByLayer)
        return fail(call, L"no colour " + std::to_wstring(colour));
    find(handle)->colour = colour;
    return succeed(call);
}

EditResult Drawing::setVisible(const std::wstring& handle, bool visible)
{
    const std::wstring call = L"setVisible " + handle + (visible ? L" 1" : L" 0");
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    find(handle)->visible = visible;
    return succeed(call);
}

EditResult Drawing::setText(const std::wstring& handle, const std::wstring& content)
{
    const std::wstring call = L"setText " + handle + L" " + content;
    const std::wstring why = whyNotEditable(handle);
    if (!why.empty())
        return fail(call, why);
    Entity& e = *find(handle);
    if (e.kind != EntityKind::Text)
        return fail(call, L"entity " + handle + L" is no text");
    e.text = content;
    return succeed(call);
}

// --- groups ------------------------------------------------------------------------------------------

EditResult Drawing::group(const std::vector<std::wstring>& members, const std::wstring& name)
{
    const std::wstring call = L"group " + name + L" of " + handleList(members);
    Entity g;
    g.kind = EntityKind::Group;
    g.groupName = name;
    g.members = members;
    const std::wstring why = whyInvalid(g);
    if (!why.empty())
        return fail(call, why);
    g.handle = allocateHandle();
    const std::wstring handle = g.handle;
    put(std::move(g));
    return succeed(call, {handle});
}

EditResult Drawing::ungroup(const std::wstring& groupHandle)
{
    const std::wstring call = L"ungroup " + groupHandle;
    const std::wstring why = whyNotEditable(groupHandle);
    if (!why.empty())
        return fail(call, why);
    if (entity(groupHandle)->kind != EntityKind::Group)
        return fail(call, L"entity " + groupHandle + L" is no group");
    removeEverywhere(groupHandle);
    return succeed(call);
}

std::vector<std::wstring> Drawing::groupsOf(const std::wstring& handle) const
{
    std::vector<std::wstring> out;
    for (const auto& [h, e] : m_entities)
        if (e.kind == EntityKind::Group && std::find(e.members.begin(), e.members.end(), handle) != e.members.end())
            out.push_back(h);
    return out;
}

}  // namespace cad
