#pragma once
// Every live component of one kind, in creation order, for lookups (Camera::main) and for the
// renderer's per-frame walk. Components add themselves on construction and leave on destruction.
#include <algorithm>
#include <vector>

template <class T>
class ComponentRegistry {
public:
    static void Add(T* c) { List().push_back(c); }
    static void Remove(T* c) { std::erase(List(), c); }
    // Includes destroyed ones until their memory is freed at the end of the frame.
    static const std::vector<T*>& All() { return List(); }
    // Alive, enabled and switched on.
    static std::vector<T*> Active() {
        std::vector<T*> out;
        for (T* c : List())
            if (c->IsActiveAndEnabled()) out.push_back(c);
        return out;
    }

private:
    // Never freed: components that outlive static destruction may still leave the list.
    static std::vector<T*>& List() {
        static auto* list = new std::vector<T*>();
        return *list;
    }
};
