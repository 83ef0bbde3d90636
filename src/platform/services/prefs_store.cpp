#include "platform/services/prefs_store.h"

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Persist(key, value);
    _values[key] = value;
    _changed.Invoke(PrefsChange{key, value, false});
}

void PrefsStore::DeleteKey(const std::string& key) {
    Forget(key);
    _values.erase(key);
    _changed.Invoke(PrefsChange{key, 0, true});
}

bool PrefsStore::HasKey(const std::string& key) const { return _values.contains(key); }

int PrefsStore::AddListener(std::function<void(const PrefsChange&)> listener) {
    return _changed.AddListener(std::move(listener));
}

void PrefsStore::RemoveListener(int id) { _changed.RemoveListener(id); }
