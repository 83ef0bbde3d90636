#pragma once
// The one way to hold a replaceable service (renderer, sound, saved entries, analytics,
// vibration): `Get()` reaches what is installed, `Install()` replaces it.
//
// Lifetime: the slot is made at its first use and never destroyed, so code running during
// static destruction (components torn down with the engine) can still reach it. A service
// lives from its Install until the next Install; installing nullptr puts a fresh Fallback
// (one that does nothing) back and frees the old service at once. A run hands its services
// back that way when it ends, in its own order, so files and devices close while everything
// they need is still there; a service left installed at exit is never freed.
#include <memory>
#include <utility>

template <class Service, class Fallback>
class ServiceSlot {
public:
    static Service& Get() { return *Held(); }
    static void Install(std::unique_ptr<Service> service) {
        Held() = service ? std::move(service) : std::make_unique<Fallback>();
    }

private:
    static std::unique_ptr<Service>& Held() {
        static auto* held = new std::unique_ptr<Service>(std::make_unique<Fallback>());
        return *held;
    }
};
