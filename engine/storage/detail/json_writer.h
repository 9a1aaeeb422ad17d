// The two outputs of writing a JSON kind: compact text, or a tree. Both take the same calls, so
// each kind says once how it is written.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/detail/json_reader.h"

namespace Engine::Json::detail {

// Thrown while writing a value JSON cannot hold; the path grows as it leaves each container.
struct WriteFault {
    std::string Path;
    std::string Problem;
};
void PrependName(std::string& path, std::string_view name);
void PrependIndex(std::string& path, size_t index);

void AppendEscaped(std::string& out, std::string_view text);
// The number formatting of the JSON library itself, so text and tree give the same digits.
void AppendDouble(std::string& out, double value);

template <class T>
void AppendInteger(std::string& out, T value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, end);
}

// Compact text, no white space: the text the tree's dump() gives.
class TextSink {
public:
    explicit TextSink(std::string& out) : _out(out) {}
    void Null() { Put("null"); }
    void Bool(bool v) { Put(v ? "true" : "false"); }
    void Int(int64_t v) {
        Comma();
        AppendInteger(_out, v);
    }
    void Uint(uint64_t v) {
        Comma();
        AppendInteger(_out, v);
    }
    void Double(double v) {
        Comma();
        AppendDouble(_out, v);
    }
    void String(std::string_view v) {
        Comma();
        AppendEscaped(_out, v);
    }
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view name) {
        if (_afterValue) {
            _out += ',';
        }
        _out += '"';
        _out += name;  // member names of records are identifiers of our own
        _out += "\":";
        _afterValue = false;
    }
    // A member name from outside (a tree's).
    void EscapedKey(std::string_view name) {
        if (_afterValue) {
            _out += ',';
        }
        AppendEscaped(_out, name);
        _out += ':';
        _afterValue = false;
    }

private:
    void Comma() {
        if (_afterValue) {
            _out += ',';
        }
        _afterValue = true;
    }
    void Put(const char* text) {
        Comma();
        _out += text;
    }
    void Open(char c) {
        Comma();
        _out += c;
        _afterValue = false;
    }
    void Close(char c) {
        _out += c;
        _afterValue = true;
    }

    std::string& _out;
    bool _afterValue = false;
};

// An ordered tree.
class TreeSink {
public:
    void Null() { Place(Value()); }
    void Bool(bool v) { Place(Value(v)); }
    void Int(int64_t v) { Place(Value(v)); }
    void Uint(uint64_t v) { Place(Value(v)); }
    void Double(double v) { Place(Value(v)); }
    void String(std::string_view v) { Place(Value(std::string(v))); }
    void BeginObject() { _open.push_back(&Place(Value::object())); }
    void BeginArray() { _open.push_back(&Place(Value::array())); }
    void EndObject() { _open.pop_back(); }
    void EndArray() { _open.pop_back(); }
    void Key(std::string_view name) { _key = name; }
    void EscapedKey(std::string_view name) { _key = name; }
    Value Take() { return std::move(_root); }

private:
    Value& Place(Value v) {
        if (_open.empty()) {
            _root = std::move(v);
            return _root;
        }
        Value& top = *_open.back();
        if (top.is_object()) {
            return top[_key] = std::move(v);
        }
        top.push_back(std::move(v));
        return top.back();
    }

    Value _root;
    std::vector<Value*> _open;
    std::string _key;
};

}  // namespace Engine::Json::detail
