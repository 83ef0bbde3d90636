#pragma once
// Base of every manager: one registered instance per class, found through T::Instance.
#include "platform/engine/component.h"

template <class T>
class SingletonBaseClass : public Component {
public:
    // The registered manager; reads as absent once that manager is destroyed.
    static inline Ref<T> Instance;

    // Registration. A newcomer whose class already has a live manager removes its whole object.
    void Awake() final {
        if (Instance) {
            Destroy(gameObject());
            return;
        }
        Instance = Ref<T>(static_cast<T*>(this));
        AwakeCustom();
    }

protected:
    virtual void AwakeCustom() {}
};
