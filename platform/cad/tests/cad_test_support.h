#pragma once
// Helpers of the simulated drawing's tests: drawings from JSON text or the
// sample fixture, and the changes between two drawings as dump lines.

#include "cad_Drawing.h"
#include "cad_DrawingDump.h"
#include "cad_DrawingFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace cadtest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline std::string fixturePath(const std::string& name) { return std::string(CAD_TEST_FIXTURES) + "/" + name; }

// The drawing of the text; fails the test when it does not read.
inline cad::Drawing drawingFrom(const std::string& json)
{
    cad::Drawing drawing;
    std::string error;
    EXPECT_TRUE(cad::readDrawing(json, drawing, error)) << error;
    return drawing;
}

inline cad::Drawing sampleDrawing() { return drawingFrom(readFile(fixturePath("sample.json"))); }

// What differs between the drawings, entity by entity in handle order:
// "- H" for an entity gone, "+" and "~" before the dump of a new and a
// changed one; then the selection when it changed.
inline std::string changes(const cad::Drawing& before, const cad::Drawing& after)
{
    auto order = [](const std::wstring& a, const std::wstring& b) {
        return cad::Drawing::handleValue(a).value_or(0) < cad::Drawing::handleValue(b).value_or(0);
    };
    std::set<std::wstring, decltype(order)> handles(order);
    for (const cad::Entity* e : before.entities())
        handles.insert(e->handle);
    for (const cad::Entity* e : after.entities())
        handles.insert(e->handle);
    std::string out;
    for (const auto& h : handles) {
        const cad::Entity* was = before.entity(h);
        const cad::Entity* is = after.entity(h);
        if (was && !is) {
            out += "- " + std::string(h.begin(), h.end()) + "\n";
        } else if (!was) {
            out += "+" + cad::dumpEntity(*is).substr(1);
        } else if (!(*was == *is)) {
            out += "~" + cad::dumpEntity(*is).substr(1);
        }
    }
    if (before.selection() != after.selection()) {
        out += "selection";
        for (const auto& h : after.selection())
            out += " " + std::string(h.begin(), h.end());
        out += "\n";
    }
    return out;
}

inline std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace cadtest
