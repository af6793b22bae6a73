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

inline std::string fixturePath(const std::string& name)
{
    return std::string(CAD_TEST_FIXTURES) + "/" + name;
}

// The drawing of the text; fails the test when it does not read.
inline cad::Drawing drawingFrom(const std::string& json)
{
    cad::Drawing drawing;
    std::string error;
    EXPECT_TRUE(cad::readDrawing(json, drawing, error)) << error;
    return drawing;
}

inline cad::Drawing sampleDrawing()
{
    return drawingFrom(readFile(fixturePath("sample.json")));
}

// What differs between the drawings as dump lines (cad::dumpChanges).
inline std::string changes(const cad::Drawing& before, const cad::Drawing& after)
{
    return cad::dumpChanges(before, after);
}

inline std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

}  // namespace cadtest
