#pragma once
// Slide files for the tests, written record by record: new-format files in
// either byte order of their 2-byte words, and old-format files.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace sldtest {

enum class Layout { LittleEndian, BigEndian, Old };

class SlideBuilder {
public:
    explicit SlideBuilder(Layout layout = Layout::LittleEndian, uint16_t highX = 200, uint16_t highY = 150,
                          double aspect = 200.0 / 150.0)
        : m_layout(layout)
    {
        const char id[17] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'S', 'l', 'i', 'd', 'e', '\r', '\n', 0x1a, 0};
        m_bytes.assign(id, id + 17);
        m_bytes.push_back(0x56);                           // type indicator
        m_bytes.push_back(layout == Layout::Old ? 1 : 2);  // level
        word(highX);
        word(highY);
        if (layout == Layout::Old) {
            uint64_t bits = 0;
            std::memcpy(&bits, &aspect, sizeof bits);
            for (int i = 0; i < 8; ++i)
                m_bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
            word(0);  // hardware fill
            m_bytes.push_back(0);
        } else {
            const auto scaled = static_cast<int32_t>(aspect * 10000000.0);
            for (int i = 0; i < 4; ++i)
                m_bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(scaled) >> (8 * i)));
            word(0);       // hardware fill
            word(0x1234);  // test number, in the file's byte order
        }
    }

    // A 2-byte word in the file's byte order.
    SlideBuilder& word(uint16_t value)
    {
        if (m_layout == Layout::BigEndian) {
            m_bytes.push_back(static_cast<unsigned char>(value >> 8));
            m_bytes.push_back(static_cast<unsigned char>(value));
        } else {
            m_bytes.push_back(static_cast<unsigned char>(value));
            m_bytes.push_back(static_cast<unsigned char>(value >> 8));
        }
        return *this;
    }
    SlideBuilder& byte(int value)
    {
        m_bytes.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    SlideBuilder& vector(int fromX, int fromY, int toX, int toY)
    {
        return word(uint16_t(fromX)).word(uint16_t(fromY)).word(uint16_t(toX)).word(uint16_t(toY));
    }
    SlideBuilder& offsetVector(int dx1, int dy1, int dx2, int dy2)
    {
        return word(uint16_t(0xFB00 | (dx1 & 0xFF))).byte(dy1).byte(dx2).byte(dy2);
    }
    SlideBuilder& commonEndpoint(int dx, int dy) { return word(uint16_t(0xFE00 | (dx & 0xFF))).byte(dy); }
    SlideBuilder& solidFill(int x, int y) { return word(0xFD00).word(uint16_t(x)).word(uint16_t(y)); }
    SlideBuilder& fillMark() { return solidFill(0, -1); }
    SlideBuilder& colour(int number) { return word(uint16_t(0xFF00 | number)); }
    SlideBuilder& end() { return word(0xFC00); }

    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    void writeTo(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m_bytes.data()), std::streamsize(m_bytes.size()));
    }

private:
    Layout m_layout;
    std::vector<unsigned char> m_bytes;
};

// The house the golden files show: an outline in colour 7, a red roof of
// plain, offset and common-endpoint vectors, a green filled door and a blue
// window, on a 200 x 150 slide.
inline SlideBuilder house(Layout layout)
{
    SlideBuilder slide(layout);
    slide.colour(7)
        .vector(20, 20, 180, 20)
        .vector(180, 20, 180, 100)
        .vector(180, 100, 20, 100)
        .vector(20, 100, 20, 20)
        .colour(1)
        .offsetVector(0, 0, 80, 40)  // from the last point, the start (20, 100) of the last vector
        .vector(100, 140, 180, 100)
        .commonEndpoint(0, -40)  // from (100, 140) down to the ridge's foot
        .colour(3)
        .fillMark()
        .solidFill(40, 20)
        .solidFill(70, 20)
        .solidFill(70, 70)
        .solidFill(40, 70)
        .fillMark()
        .colour(5)
        .offsetVector(30, -60, 60, -60)  // from (100, 100)
        .commonEndpoint(0, 30)
        .end();
    return slide;
}

}  // namespace sldtest
