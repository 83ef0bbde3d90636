/*
 * Answers reads from a map and passes each change through Keep to the backend. The map changes
 * first, so a failed write still reads back its new value.
 */
#include "platform/services/prefs_store.h"

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    _values[key] = value;
    Keep(PrefsChange{key, value, false});
}

void PrefsStore::DeleteKey(const std::string& key) {
    _values.erase(key);
    Keep(PrefsChange{key, 0, true});
}

// Settles _unsaved before listeners run, so they see it up to date. If a=1 fails and b=2 is then
// stored, listeners hear a (not stored), b (stored), a (stored).
void PrefsStore::Keep(PrefsChange change) {
    change.stored = Write(change);
    if (change.stored)
        _unsaved.erase(change.key);  // what was waiting under this key is older
    else
        _unsaved[change.key] = change;
    _changed.Invoke(change);
    if (change.stored) RetryUnsaved();
}

void PrefsStore::RetryUnsaved() {
    while (!_unsaved.empty()) {
        // A copy, since the erase below destroys the map's entry before listeners are told.
        PrefsChange change = _unsaved.begin()->second;
        if (!Write(change)) return;
        _unsaved.erase(_unsaved.begin());
        change.stored = true;
        _changed.Invoke(change);
    }
}

bool PrefsStore::HasKey(const std::string& key) const { return _values.contains(key); }

int PrefsStore::AddListener(std::function<void(const PrefsChange&)> listener) {
    return _changed.AddListener(std::move(listener));
}

void PrefsStore::RemoveListener(int id) { _changed.RemoveListener(id); }
