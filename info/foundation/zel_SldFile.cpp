#include "zel_SldFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zel_SldFile_cpp {

constexpr char kIdentification[] = "AutoCAD Slide";
constexpr std::size_t kIdentificationSize = 13;
constexpr std::size_t kNewHeaderSize = 31;
constexpr std::size_t kOldHeaderSize = 34;
constexpr uint16_t kEndWord = 0xFC00;
constexpr uint16_t kTestNumber = 0x1234;
// After this many records the pen is lifted to the last point, so that a
// long run of vectors is not one endless stroke.
constexpr int kMoveEvery = 150;

uint16_t littleEndianWord(const unsigned char* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint16_t swapped(uint16_t word)
{
    return static_cast<uint16_t>((word >> 8) | (word << 8));
}

// A float that stands for a coordinate of the drawing window, truncated;
// false when it is none (infinite, not a number, or beyond an int).
bool toCoordinate(float value, int& result)
{
    if (!std::isfinite(value) || value <= float(std::numeric_limits<int>::min()) ||
        value >= float(std::numeric_limits<int>::max()))
        return false;
    result = static_cast<int>(value);
    return true;
}

class Reader {
public:
    Reader(const unsigned char* data, std::size_t size, const zel_SldReadSettings& settings,
           zel_SldCommandList& commands, zel_SldReadResult& result)
        : m_data(data), m_size(size), m_settings(settings), m_commands(commands), m_result(result)
    {}

    zel_SldStatus read();

private:
    bool word(uint16_t& value)
    {
        if (m_size - m_at < 2)
            return false;
        value = littleEndianWord(m_data + m_at);
        if (m_swap)
            value = swapped(value);
        m_at += 2;
        return true;
    }
    bool signedWord(int32_t& value)
    {
        uint16_t raw = 0;
        if (!word(raw))
            return false;
        value = static_cast<int16_t>(raw);
        return true;
    }
    bool signedByte(int32_t& value)
    {
        if (m_at >= m_size)
            return false;
        value = static_cast<int8_t>(m_data[m_at++]);
        return true;
    }

    bool header();
    bool records();
    zel_SldPoint drawingPoint(int32_t x, int32_t y) const { return zel_SldPoint{x, m_settings.height - y}; }
    void withdrawMove();
    void add(int kind)
    {
        m_commands.kinds.push_back(kind);
        m_commands.lastKind = kind;
    }
    void moveTo(zel_SldPoint slidePoint);
    void vector(zel_SldPoint from, zel_SldPoint to);
    void solidFill(int32_t x, int32_t y);
    void colour(int number);

    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    const zel_SldReadSettings& m_settings;
    zel_SldCommandList& m_commands;
    zel_SldReadResult& m_result;
    bool m_swap = false;
    zel_SldPoint m_last;
    zel_SldPoint m_lastEnd;
    bool m_newStroke = false;
    bool m_inFill = false;
    bool m_fillHasPolygon = false;
    int m_colourRecords = 0;
};

zel_SldStatus Reader::read()
{
    if (m_size < kIdentificationSize || std::memcmp(m_data, kIdentification, kIdentificationSize) != 0)
        return zel_SldStatus::InvalidHeader;
    if (!header() || !records())
        return zel_SldStatus::Damaged;
    return zel_SldStatus::Read;
}

bool Reader::header()
{
    if (m_size < 19)
        return false;
    m_result.oldFormat = m_data[18] == 1;
    const std::size_t headerSize = m_result.oldFormat ? kOldHeaderSize : kNewHeaderSize;
    if (m_size < headerSize)
        return false;
    double aspect = 0;
    if (m_result.oldFormat) {
        // The double as the writing machines kept it, least significant byte first.
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | m_data[23 + i];
        std::memcpy(&aspect, &bits, sizeof aspect);
    } else {
        // Always least significant byte first, whatever the test number says.
        const uint32_t raw = uint32_t(m_data[23]) | (uint32_t(m_data[24]) << 8) | (uint32_t(m_data[25]) << 16) |
                             (uint32_t(m_data[26]) << 24);
        aspect = double(static_cast<int32_t>(raw)) / 10000000.0;
        m_swap = littleEndianWord(m_data + 29) != kTestNumber;
    }
    m_result.swapped = m_swap;
    m_at = 19;
    uint16_t highX = 0;
    uint16_t highY = 0;
    word(highX);
    word(highY);
    m_at = headerSize;
    // A zero high dot leaves no scale to fit the slide by.
    if (highX == 0 || highY == 0)
        return false;

    const float w = float(m_settings.width);
    const float h = float(m_settings.height);
    const float hx = float(highX);
    const float hy = float(highY);
    const float sx = w / hx;
    const float sy = h / hy;
    const float e = sx < sy ? sx : sy;
    const float a = float(aspect) * hy;
    const float m = e * hx / a;
    const float k = 1.0f + float(m_settings.zoom) / 10.0f;
    const float xs = sx != 0 ? e / sx * k : 1.0f;
    const float ys = m != 0 ? e / m * k : 1.0f;
    return toCoordinate((h - hy) * ys, m_commands.windowTop) && toCoordinate(hx * xs, m_commands.windowRight) &&
           toCoordinate(h, m_commands.windowBottom);
}

bool Reader::records()
{
    int count = 0;
    for (;;) {
        uint16_t code = 0;
        if (!word(code))
            return false;  // no end word
        if (code == kEndWord) {
            // A fill sequence still open at the end draws nothing: its
            // polygon goes, so that the polygons stay those of the kinds.
            if (m_inFill && m_fillHasPolygon)
                m_commands.polygons.pop_back();
            return true;
        }
        const int high = code >> 8;
        const int32_t low = static_cast<int8_t>(code & 0xFF);
        if ((code & 0x8000) == 0) {
            zel_SldPoint from{code, 0};
            zel_SldPoint to;
            if (!signedWord(from.y) || !signedWord(to.x) || !signedWord(to.y))
                return false;
            vector(from, to);
            m_last = from;
        } else if (high == 0xFB) {
            int32_t dy1 = 0;
            int32_t dx2 = 0;
            int32_t dy2 = 0;
            if (!signedByte(dy1) || !signedByte(dx2) || !signedByte(dy2))
                return false;
            const zel_SldPoint from{m_last.x + low, m_last.y + dy1};
            vector(from, zel_SldPoint{m_last.x + dx2, m_last.y + dy2});
            m_last = from;
        } else if (high == 0xFD) {
            int32_t x = 0;
            int32_t y = 0;
            if (!signedWord(x) || !signedWord(y))
                return false;
            solidFill(x, y);
        } else if (high == 0xFE) {
            int32_t dy = 0;
            if (!signedByte(dy))
                return false;
            const zel_SldPoint to{m_last.x + low, m_last.y + dy};
            vector(m_last, to);
            m_last = to;
        } else if (high == 0xFF) {
            colour(code & 0xFF);
        } else if (high != 0xFC) {
            ++m_result.unknownWords;
        }
        ++count;
        if (count % kMoveEvery == 0 && !m_inFill)
            moveTo(m_last);
    }
}

void Reader::withdrawMove()
{
    if (m_commands.lastKind != zel_SldMove)
        return;
    m_commands.moves.pop_back();
    m_commands.kinds.pop_back();
    m_commands.lastKind = m_commands.kinds.empty() ? zel_SldNone : m_commands.kinds.back();
}

void Reader::moveTo(zel_SldPoint slidePoint)
{
    withdrawMove();
    const zel_SldPoint at = drawingPoint(slidePoint.x, slidePoint.y);
    m_commands.moves.emplace_back(at.x, at.y);
    add(zel_SldMove);
    m_newStroke = true;
}

void Reader::vector(zel_SldPoint from, zel_SldPoint to)
{
    const zel_SldPoint end = drawingPoint(to.x, to.y);
    if (!(from == m_lastEnd) || m_newStroke) {
        withdrawMove();
        const zel_SldPoint start = drawingPoint(from.x, from.y);
        m_commands.drawFromTos.emplace_back(start.x, start.y, end.x, end.y);
        add(zel_SldDrawFromTo);
    } else {
        m_commands.drawTos.emplace_back(end.x, end.y);
        add(zel_SldDrawTo);
    }
    m_lastEnd = to;
    m_newStroke = false;
}

void Reader::solidFill(int32_t x, int32_t y)
{
    if (y < 0) {
        m_inFill = !m_inFill;
        if (m_inFill) {
            m_fillHasPolygon = false;
        } else {
            withdrawMove();
            if (m_fillHasPolygon)
                add(zel_SldPolygon);
            m_fillHasPolygon = false;
        }
    } else if (m_inFill) {
        if (!m_fillHasPolygon) {
            m_commands.polygons.emplace_back();
            m_fillHasPolygon = true;
        }
        m_commands.polygons.back().push_back(drawingPoint(x, y));
    }
    m_newStroke = true;
}

void Reader::colour(int number)
{
    if (++m_colourRecords >= 2)
        moveTo(m_last);
    bool known = true;
    const int32_t rgb = zel_slideColour(number, m_settings.highContrast, m_settings.previewColours, &known);
    if (!known)
        ++m_result.unknownColours;
    if (!m_commands.colours.empty() && m_commands.colours.back() == rgb)
        return;
    m_commands.colours.push_back(rgb);
    add(zel_SldColour);
}

int32_t rgbOf(double red, double green, double blue)
{
    const auto channel = [](double fraction) { return int32_t(fraction * 255) & 0xFF; };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

}  // namespace zel_SldFile_cpp

void zel_SldCommandList::clear()
{
    *this = zel_SldCommandList();
}

std::string zel_SldCommandList::dump() const
{
    std::string text = "window 0 " + std::to_string(windowTop) + " " + std::to_string(windowRight) + " " +
                       std::to_string(windowBottom) + "\n";
    std::size_t next[5] = {0, 0, 0, 0, 0};
    char line[64];
    for (int kind : kinds) {
        if (kind < 0 || kind > 4)
            continue;
        const std::size_t i = next[kind]++;
        switch (kind) {
        case zel_SldColour:
            std::snprintf(line, sizeof line, "colour 0x%06x\n", unsigned(colours.at(i)));
            text += line;
            break;
        case zel_SldMove:
            text += "move " + std::to_string(moves.at(i).x) + " " + std::to_string(moves.at(i).y) + "\n";
            break;
        case zel_SldDrawTo:
            text += "drawto " + std::to_string(drawTos.at(i).x) + " " + std::to_string(drawTos.at(i).y) + "\n";
            break;
        case zel_SldDrawFromTo: {
            const SldDrawFromToCommand& c = drawFromTos.at(i);
            text += "fromto " + std::to_string(c.x1) + " " + std::to_string(c.y1) + " " + std::to_string(c.x2) + " " +
                    std::to_string(c.y2) + "\n";
            break;
        }
        case zel_SldPolygon:
            text += "polygon";
            for (const zel_SldPoint& point : polygons.at(i))
                text += " " + std::to_string(point.x) + " " + std::to_string(point.y);
            text += "\n";
            break;
        }
    }
    return text;
}

zel_SldReadResult zel_readSlide(const unsigned char* data, std::size_t size, const zel_SldReadSettings& settings,
                                zel_SldCommandList& commands)
{
    commands.clear();
    zel_SldReadResult result;
    zel_SldFile_cpp::Reader reader(data, data == nullptr ? 0 : size, settings, commands, result);
    result.status = reader.read();
    if (result.status != zel_SldStatus::Read)
        commands.clear();
    return result;
}

int32_t zel_slideColour(int number, bool highContrast, bool previewColours, bool* known)
{
    using zel_SldFile_cpp::rgbOf;
    if (known != nullptr)
        *known = true;
    const int32_t neutralBlack = 0;
    int32_t rgb = 0;
    bool neutral = false;
    switch (number) {
    case 1:
        rgb = rgbOf(1, 0, 0);
        break;
    case 2:
        rgb = rgbOf(1, 1, 0);
        break;
    case 3:
        rgb = rgbOf(0, 1, 0);
        break;
    case 4:
        rgb = rgbOf(0, 1, 1);
        break;
    case 5:
        rgb = rgbOf(0, 0, 1);
        break;
    case 6:
        rgb = rgbOf(1, 0, 1);
        break;
    case 0:
    case 7:
    case 8:
    case 9:
        rgb = rgbOf(1, 1, 1);
        neutral = true;
        break;
    default:
        if (number >= 250 || number < 0) {
            rgb = rgbOf(1, 0.5, 0.35);
            neutral = true;
            break;
        }
        {
            static const double kBrightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
            double g = (number - 10) / 10.0;
            if (g >= 24)
                g -= 24;
            g /= 4;
            const double v = kBrightness[(number % 10) / 2];
            const double s = (number % 10) % 2 == 1 ? 0.5 : 1.0;
            const int i = int(g);
            const double f = g - i;
            const double p = v * (1 - s);
            const double q = v * (1 - s * f);
            const double t = v * (1 - s * (1 - f));
            switch (i) {
            case 0:
                rgb = rgbOf(v, t, p);
                break;
            case 1:
                rgb = rgbOf(q, v, p);
                break;
            case 2:
                rgb = rgbOf(p, v, t);
                break;
            case 3:
                rgb = rgbOf(p, q, v);
                break;
            case 4:
                rgb = rgbOf(t, p, v);
                break;
            case 5:
                rgb = rgbOf(v, p, q);
                break;
            default:
                if (known != nullptr)
                    *known = false;
                return 0;
            }
        }
        break;
    }
    if (neutral)
        return highContrast ? rgb : neutralBlack;
    return previewColours ? rgb : 0;
}
