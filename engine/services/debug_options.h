// Debug options: an options object's editable properties and its operations, for the debug panel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct DebugOption {
    enum class Kind { Bool, Int, Double, Text, Operation };
    Kind Type = Kind::Operation;
    std::string Name;
    std::function<bool()> GetBool;
    std::function<void(bool)> SetBool;
    std::function<int()> GetInt;
    std::function<void(int)> SetInt;
    std::function<double()> GetDouble;
    std::function<void(double)> SetDouble;
    std::function<std::string()> GetText;
    std::function<void(std::string)> SetText;  // null: read only
    std::function<void()> Run;
};

// What an options object lists, in order.
class DebugOptionList {
public:
    void Bool(std::string name, std::function<bool()> get, std::function<void(bool)> set);
    void Int(std::string name, std::function<int()> get, std::function<void(int)> set);
    void Double(std::string name, std::function<double()> get, std::function<void(double)> set);
    void Text(std::string name, std::function<std::string()> get,
              std::function<void(std::string)> set = {});
    void Operation(std::string name, std::function<void()> run);

    const std::vector<DebugOption>& Options() const { return _options; }
    const DebugOption* Find(std::string_view name) const;

private:
    std::vector<DebugOption> _options;
};

// An options object: a page of the panel. The panel asks for the list whenever it draws the
// page, so values are always current; NotifyPropertyChanged tells listeners that a value
// changed on its own.
class DebugOptionContainer {
public:
    virtual ~DebugOptionContainer() = default;
    virtual std::string Title() const = 0;
    virtual void Describe(DebugOptionList& list) = 0;

    using ChangedListener = std::function<void(std::string_view property)>;
    void SetPropertyChangedListener(ChangedListener listener) { _listener = std::move(listener); }
    void NotifyPropertyChanged(std::string_view property) const {
        if (_listener) {
            _listener(property);
        }
    }

private:
    ChangedListener _listener;
};

}  // namespace Engine
