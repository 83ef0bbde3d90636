#pragma once
// Saved entries: named 32-bit integers. Reads come from memory; a backend decides how
// each write is kept (on disk, or not at all). Every write and delete is told to the listeners,
// whatever the backend, so the headless trace sees them all. One thread only.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/event.h"
#include "platform/services/prefs_change.h"

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    int GetInt(const std::string& key, int defaultValue) const;
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    bool HasKey(const std::string& key) const;
    std::map<std::string, int> All() const { return _values; }

    // Called after each SetInt and DeleteKey (also when nothing changed). Returns an id for RemoveListener.
    int AddListener(std::function<void(const PrefsChange&)> listener);
    void RemoveListener(int id);

protected:
    // Backends keep the write before the call returns.
    virtual void Persist(const std::string& key, int value) = 0;
    virtual void Forget(const std::string& key) = 0;
    // For a backend that loads what was kept before.
    void Preload(std::map<std::string, int> values) { _values = std::move(values); }

private:
    std::map<std::string, int> _values;
    Event<const PrefsChange&> _changed;
};
