#pragma once
// Saved entries: named 32-bit integers. Reads come from memory; a backend decides how
// each write is kept (on disk, or not at all). Every write and delete is told to the listeners,
// whatever the backend, so the headless trace sees them all, each saying whether it was stored.
// One that was not stays in memory as unsaved and is tried again after the next write that is
// stored; it is told again, as stored, when it gets there. One thread only.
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
    // The writes and deletes not stored yet, by key (the latest of each).
    const std::map<std::string, PrefsChange>& Unsaved() const { return _unsaved; }

    // Called after each SetInt and DeleteKey (also when nothing changed), and for each unsaved
    // change that is stored later. Returns an id for RemoveListener.
    int AddListener(std::function<void(const PrefsChange&)> listener);
    void RemoveListener(int id);

protected:
    // Backends keep the write before the call returns; false when it was not kept.
    virtual bool Persist(const std::string& key, int value) = 0;
    virtual bool Forget(const std::string& key) = 0;
    // For a backend that loads what was kept before.
    void Preload(std::map<std::string, int> values) { _values = std::move(values); }
    // Tries the unsaved changes again in key order, stopping at the first that fails.
    void RetryUnsaved();

private:
    void Keep(PrefsChange change);
    bool Write(const PrefsChange& change) { return change.deleted ? Forget(change.key) : Persist(change.key, change.value); }

    std::map<std::string, int> _values;
    std::map<std::string, PrefsChange> _unsaved;
    Event<const PrefsChange&> _changed;
};
