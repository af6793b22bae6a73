#include "cad_Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace cad::json {

Value Value::boolean(bool b)
{
    Value v;
    v.m_type = Type::Boolean;
    v.m_boolean = b;
    return v;
}

Value Value::number(double d)
{
    Value v;
    v.m_type = Type::Number;
    v.m_number = d;
    return v;
}

Value Value::string(std::string utf8)
{
    Value v;
    v.m_type = Type::String;
    v.m_string = std::move(utf8);
    return v;
}

Value Value::array()
{
    Value v;
    v.m_type = Type::Array;
    return v;
}

Value Value::object()
{
    Value v;
    v.m_type = Type::Object;
    return v;
}

Value& Value::append(Value v)
{
    m_items.push_back(std::move(v));
    return m_items.back();
}

const Value* Value::find(std::string_view key) const
{
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return &m_items[i];
    return nullptr;
}

Value& Value::set(std::string key, Value v)
{
    m_keys.push_back(std::move(key));
    m_items.push_back(std::move(v));
    return m_items.back();
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<Value> parseDocument(std::string& error)
    {
        skipBlanks();
        std::optional<Value> v = parseValue(0);
        if (v) {
            skipBlanks();
            if (m_pos < m_text.size())
                setError("unexpected text after the value");
        }
        if (!m_error.empty()) {
            error =
                "line " + std::to_string(m_errorLine) + ", column " + std::to_string(m_errorColumn) + ": " + m_error;
            return std::nullopt;
        }
        return v;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    void advance()
    {
        if (m_text[m_pos] == '\n') {
            ++m_line;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }

    int column() const { return static_cast<int>(m_pos - m_lineStart) + 1; }

    // The first error counts; later ones follow from it.
    std::nullopt_t setError(const std::string& message)
    {
        if (m_error.empty()) {
            m_error = message;
            m_errorLine = m_line;
            m_errorColumn = column();
        }
        return std::nullopt;
    }

    void skipBlanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            advance();
    }

    bool expect(char c, const char* what)
    {
        skipBlanks();
        if (peek() != c) {
            setError(std::string("expected ") + what);
            return false;
        }
        advance();
        return true;
    }

    std::optional<Value> parseValue(int depth)
    {
        if (depth > kMaxDepth)
            return setError("nested too deeply");
        skipBlanks();
        const int line = m_line, col = column();
        std::optional<Value> v;
        switch (peek()) {
        case '{':
            v = parseObject(depth);
            break;
        case '[':
            v = parseArray(depth);
            break;
        case '"': {
            auto s = parseString();
            if (s)
                v = Value::string(std::move(*s));
            break;
        }
        case 't':
            v = parseWord("true", Value::boolean(true));
            break;
        case 'f':
            v = parseWord("false", Value::boolean(false));
            break;
        case 'n':
            v = parseWord("null", Value());
            break;
        case '\0':
            if (atEnd())
                return setError("unexpected end of the text");
            [[fallthrough]];
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                v = parseNumber();
            else
                return setError(std::string("unexpected character '") + peek() + "'");
        }
        if (v) {
            v->line = line;
            v->column = col;
        }
        return v;
    }

    std::optional<Value> parseWord(std::string_view word, Value value)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return setError("unknown word");
        for (std::size_t i = 0; i < word.size(); ++i)
            advance();
        return value;
    }

    std::optional<Value> parseNumber()
    {
        const std::size_t start = m_pos;
        auto digits = [&] {
            std::size_t n = 0;
            while (peek() >= '0' && peek() <= '9') {
                advance();
                ++n;
            }
            return n;
        };
        if (peek() == '-')
            advance();
        if (peek() == '0') {
            advance();
            if (peek() >= '0' && peek() <= '9')
                return setError("a number cannot begin with 0");
        } else if (digits() == 0) {
            return setError("expected a digit");
        }
        if (peek() == '.') {
            advance();
            if (digits() == 0)
                return setError("expected a digit after '.'");
        }
        if (peek() == 'e' || peek() == 'E') {
            advance();
            if (peek() == '+' || peek() == '-')
                advance();
            if (digits() == 0)
                return setError("expected a digit in the exponent");
        }
        double d = 0;
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        const auto result = std::from_chars(first, last, d);
        if (result.ec != std::errc() || result.ptr != last || !std::isfinite(d))
            return setError("number out of range");
        return Value::number(d);
    }

    // Four hex digits after "\u".
    std::optional<uint32_t> hex4()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return setError("expected four hex digits after \\u");
            value = value * 16 + digit;
            advance();
        }
        return value;
    }

    static void appendUtf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // The length of the well-formed UTF-8 sequence at the position; 0 when
    // it is none (overlong forms and surrogates included).
    std::size_t utf8Length() const
    {
        const auto byte = [&](std::size_t i) -> unsigned {
            return m_pos + i < m_text.size() ? static_cast<unsigned char>(m_text[m_pos + i]) : 0;
        };
        const unsigned b0 = byte(0);
        auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
        if (b0 >= 0xC2 && b0 <= 0xDF)
            return continuation(1) ? 2 : 0;
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            const unsigned b1 = byte(1);
            if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
                return 0;
            return continuation(1) && continuation(2) ? 3 : 0;
        }
        if (b0 >= 0xF0 && b0 <= 0xF4) {
            const unsigned b1 = byte(1);
            if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
                return 0;
            return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
        }
        return 0;
    }

    std::optional<std::string> parseString()
    {
        advance();  // the opening quote
        std::string out;
        while (true) {
            if (atEnd())
                return setError("the text ends inside a string");
            const unsigned char c = static_cast<unsigned char>(peek());
            if (c == '"') {
                advance();
                return out;
            }
            if (c < 0x20)
                return setError("a control character in a string must be escaped");
            if (c == '\\') {
                advance();
                const char e = peek();
                if (atEnd())
                    return setError("the text ends inside a string");
                advance();
                switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto unit = hex4();
                    if (!unit)
                        return std::nullopt;
                    uint32_t cp = *unit;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (peek() != '\\')
                            return setError("a high surrogate must be followed by a low one");
                        advance();
                        if (peek() != 'u')
                            return setError("a high surrogate must be followed by a low one");
                        advance();
                        auto low = hex4();
                        if (!low)
                            return std::nullopt;
                        if (*low < 0xDC00 || *low > 0xDFFF)
                            return setError("a high surrogate must be followed by a low one");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return setError("a low surrogate without a high one");
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return setError(std::string("unknown escape \\") + e);
                }
                continue;
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
                advance();
                continue;
            }
            const std::size_t n = utf8Length();
            if (n == 0)
                return setError("bytes that are not UTF-8");
            out.append(m_text.substr(m_pos, n));
            for (std::size_t i = 0; i < n; ++i)
                advance();
        }
    }

    std::optional<Value> parseArray(int depth)
    {
        advance();  // [
        Value array = Value::array();
        skipBlanks();
        if (peek() == ']') {
            advance();
            return array;
        }
        while (true) {
            auto item = parseValue(depth + 1);
            if (!item)
                return std::nullopt;
            array.append(std::move(*item));
            skipBlanks();
            if (peek() == ',') {
                advance();
                skipBlanks();
                if (peek() == ']')
                    return setError("a ',' before ']'");
                continue;
            }
            if (peek() == ']') {
                advance();
                return array;
            }
            return setError("expected ',' or ']' in an array");
        }
    }

    std::optional<Value> parseObject(int depth)
    {
        advance();  // {
        Value object = Value::object();
        skipBlanks();
        if (peek() == '}') {
            advance();
            return object;
        }
        while (true) {
            skipBlanks();
            if (peek() != '"')
                return setError(peek() == '}' ? "a ',' before '}'" : "expected a key in quotes");
            const int keyLine = m_line, keyColumn = column();
            auto key = parseString();
            if (!key)
                return std::nullopt;
            if (object.find(*key)) {
                // Reported at the key, not after it.
                m_error = "the key \"" + *key + "\" is given twice";
                m_errorLine = keyLine;
                m_errorColumn = keyColumn;
                return std::nullopt;
            }
            if (!expect(':', "':' after the key"))
                return std::nullopt;
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            object.set(std::move(*key), std::move(*value));
            skipBlanks();
            if (peek() == ',') {
                advance();
                continue;
            }
            if (peek() == '}') {
                advance();
                return object;
            }
            return setError("expected ',' or '}' in an object");
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_lineStart = 0;
    int m_line = 1;
    std::string m_error;
    int m_errorLine = 0;
    int m_errorColumn = 0;
};

void writeString(std::string& out, const std::string& s)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void writeNumber(std::string& out, double d)
{
    if (d == 0)
        d = 0;  // no "-0"
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
    out.append(buffer, end);
}

bool isPlain(const Value& v)
{
    return !v.isArray() && !v.isObject();
}

void writeValue(std::string& out, const Value& v, int indent)
{
    const std::string inner(2 * (indent + 1), ' ');
    const std::string outer(2 * indent, ' ');
    switch (v.type()) {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Boolean:
        out += v.asBoolean() ? "true" : "false";
        break;
    case Value::Type::Number:
        writeNumber(out, v.asNumber());
        break;
    case Value::Type::String:
        writeString(out, v.asString());
        break;
    case Value::Type::Array: {
        if (v.items().empty()) {
            out += "[]";
            break;
        }
        bool plain = true;
        for (const Value& item : v.items())
            plain = plain && isPlain(item);
        if (plain) {
            out += '[';
            for (std::size_t i = 0; i < v.items().size(); ++i) {
                if (i)
                    out += ", ";
                writeValue(out, v.items()[i], indent + 1);
            }
            out += ']';
            break;
        }
        out += "[\n";
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            out += inner;
            writeValue(out, v.items()[i], indent + 1);
            out += i + 1 < v.items().size() ? ",\n" : "\n";
        }
        out += outer + "]";
        break;
    }
    case Value::Type::Object: {
        if (v.keys().empty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        for (std::size_t i = 0; i < v.keys().size(); ++i) {
            out += inner;
            writeString(out, v.keys()[i]);
            out += ": ";
            writeValue(out, v.memberValues()[i], indent + 1);
            out += i + 1 < v.keys().size() ? ",\n" : "\n";
        }
        out += outer + "}";
        break;
    }
    }
}

}  // namespace

std::optional<Value> parse(std::string_view text, std::string& error)
{
    Parser parser(text);
    return parser.parseDocument(error);
}

std::string write(const Value& value)
{
    std::string out;
    writeValue(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace cad::json
