#pragma once
// A list of listeners wired in the scene (button clicks, level-loaded, effect arrival).
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    int AddListener(Listener l) {
        _listeners.emplace_back(++_nextId, std::move(l));
        return _nextId;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](auto& p) { return p.first == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }
    void Invoke(Args... args) const {
        auto copy = _listeners;  // a listener may change the list
        for (auto& [id, l] : copy) l(args...);
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 0;
};
