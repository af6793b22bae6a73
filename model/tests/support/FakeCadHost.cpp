#include "FakeCadHost.h"

#include "zel_PolyLine.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cadtest {

namespace {

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

}  // namespace

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

std::string narrow(const zel_UcString& text)
{
    return narrow(std::wstring(text.asWChar() ? text.asWChar() : L""));
}

bool FakeCadHost::refuses(const std::string& operation)
{
    if (throwing.count(operation))
        throw std::runtime_error("host failure in " + operation);
    return failing.count(operation) != 0;
}

std::string entityAt(SimulatedCadHost& host, double x, double y, double z)
{
    return narrow(host.addEntity({x, y, z}));
}

void entityUnder(SimulatedCadHost& host, const std::string& handle, double x, double y, double z)
{
    cad::Entity e = cad::blockReference(L"ENTITY", {x, y, z});
    e.handle = wide(handle);
    const cad::EditResult made = host.drawing().restore(e);
    EXPECT_TRUE(made) << narrow(made.error);
}

std::string pointOf(const SimulatedCadHost& host, const std::string& handle)
{
    const cad::Entity* e = host.drawing().entity(wide(handle));
    if (!e)
        return "";
    const cad::Point p = e->isLinear()                     ? e->vertices.front()
                         : e->kind == cad::EntityKind::Arc ? e->centre
                                                           : e->insertion;
    char text[128];
    std::snprintf(text, sizeof text, "(%g,%g,%g)", p.x, p.y, p.z);
    return text;
}

std::string attributeOf(const SimulatedCadHost& host, const std::string& handle, const std::string& key)
{
    return narrow(host.drawing().attribute(wide(handle), wide(key)).value_or(L""));
}

std::string dataOf(const SimulatedCadHost& host, const std::string& handle, const std::string& key)
{
    return narrow(host.data(wide(handle), wide(key)).value_or(L""));
}

void setAttribute(SimulatedCadHost& host, const std::string& handle, const std::string& key, const std::string& value)
{
    EXPECT_TRUE(host.drawing().setAttribute(wide(handle), wide(key), wide(value))) << handle << " " << key;
}

void setData(SimulatedCadHost& host, const std::string& handle, const std::string& key, const std::string& value)
{
    EXPECT_TRUE(host.putData(wide(handle), wide(key), wide(value))) << handle << " " << key;
}

std::map<std::string, std::string> allData(const SimulatedCadHost& host, const std::string& handle)
{
    std::map<std::string, std::string> out;
    const std::wstring prefix = SimulatedCadHost::kDataPrefix;
    if (const cad::Entity* e = host.drawing().entity(wide(handle)))
        for (const auto& [key, value] : e->attributes)
            if (key.rfind(prefix, 0) == 0)
                out[narrow(key.substr(prefix.size()))] = narrow(value);
    return out;
}

std::string textEntityAt(SimulatedCadHost& host, double x, double y, double z, const std::string& text)
{
    const cad::EditResult made = host.drawing().insert(cad::text({x, y, z}, 2.5, wide(text)));
    EXPECT_TRUE(made) << narrow(made.error);
    return narrow(made.handle());
}

std::string shownText(const SimulatedCadHost& host, const std::string& handle)
{
    const cad::Entity* e = host.drawing().entity(wide(handle));
    return e ? narrow(e->text) : std::string("<no entity>");
}

void typeText(SimulatedCadHost& host, const std::string& handle, const std::string& text)
{
    const cad::EditResult typed = host.drawing().setText(wide(handle), wide(text));
    EXPECT_TRUE(typed) << narrow(typed.error);
}

std::string polylineEntity(SimulatedCadHost& host, const zel_PolyLine& polyline)
{
    std::vector<cad::Point> vertices;
    for (int32_t i = 0; i < polyline.segmentCount(); ++i) {
        const zel_Point& start = polyline.segment(i)->getStartPoint();
        if (i == 0)
            vertices.push_back({start.x(), start.y(), start.z()});
        const zel_Point& end = polyline.segment(i)->getEndPoint();
        vertices.push_back({end.x(), end.y(), end.z()});
    }
    const bool closed = vertices.size() > 3 && vertices.front() == vertices.back();
    if (closed)
        vertices.pop_back();
    const cad::EditResult made = host.drawing().insert(cad::polyline(vertices, closed));
    EXPECT_TRUE(made) << narrow(made.error);
    return narrow(made.handle());
}

bool exists(const SimulatedCadHost& host, const std::string& handle)
{
    return host.drawing().exists(wide(handle));
}

std::string markersOf(const SimulatedCadHost& host, const std::string& handle)
{
    std::string out;
    for (const cad::Entity* m : host.drawing().markersOf(wide(handle)))
        out += (out.empty() ? "" : ";") + narrow(m->handle);
    return out;
}

void expectGolden(const std::string& name, const std::string& text)
{
    expectGoldenFile(std::string(CAD_HOST_GOLDEN) + "/" + name, text);
}

void expectGoldenFile(const std::string& path, const std::string& text)
{
    const char* update = std::getenv("VOSKARE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden file " << path;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str()) << "golden file " << path;
}

}  // namespace cadtest
