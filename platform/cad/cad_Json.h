#pragma once
// A small strict JSON reader and writer for the simulated CAD host's
// drawing files. Strict: what RFC 8259 does not allow is refused (comments,
// trailing commas, single quotes, NaN, bytes that are not UTF-8, a second
// value after the first); so is an object with a key twice, which would
// leave unclear which value counts. Objects keep their keys in the order
// read. Every value knows the line and column where it began, so that a
// reader of the contents can say where a bad value is.
//
// The writer indents by two blanks and puts an array of plain values (a
// point, a list of handles) on one line; numbers are written in the
// shortest form that reads back as the same double, so writing what was
// read gives the same text when the text was written this way.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad::json {

class Value {
public:
    enum class Type { Null, Boolean, Number, String, Array, Object };

    Value() = default;
    static Value boolean(bool b);
    static Value number(double d);
    static Value string(std::string utf8);
    static Value array();
    static Value object();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBoolean() const { return m_type == Type::Boolean; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool asBoolean() const { return m_boolean; }
    double asNumber() const { return m_number; }
    const std::string& asString() const { return m_string; }

    // Arrays.
    const std::vector<Value>& items() const { return m_items; }
    Value& append(Value v);

    // Objects: keys and values at the same positions.
    const std::vector<std::string>& keys() const { return m_keys; }
    const Value* find(std::string_view key) const;
    // Adds a member (the caller keeps keys unique).
    Value& set(std::string key, Value v);
    std::size_t size() const { return m_type == Type::Object ? m_keys.size() : m_items.size(); }
    // The values of an object at the positions of keys().
    const std::vector<Value>& memberValues() const { return m_items; }

    // Where the value began in the text it was read from (1-based; 0 when
    // it was made in code).
    int line = 0;
    int column = 0;

private:
    Type m_type = Type::Null;
    bool m_boolean = false;
    double m_number = 0;
    std::string m_string;
    std::vector<std::string> m_keys;
    std::vector<Value> m_items;  // an array's items, an object's values
};

// The value of the text; on failure empty, with error saying where and why
// ("line 3, column 7: expected ':' after the key").
std::optional<Value> parse(std::string_view text, std::string& error);
std::string write(const Value& value);

// Nesting deeper than this is refused, so that no input can exhaust the stack.
constexpr int kMaxDepth = 64;

}  // namespace cad::json
