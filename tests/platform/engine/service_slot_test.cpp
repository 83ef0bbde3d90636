// The service slot's lifetime: a replaced service is freed at once, and nullptr brings the
// do-nothing fallback back rather than leaving the slot empty.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/service_slot.h"

namespace {
struct Service {
    virtual ~Service() = default;
    virtual int Id() const = 0;
};
struct Fallback : Service {
    int Id() const override { return 0; }
};
struct Real : Service {
    explicit Real(int* freed) : freed(freed) {}
    ~Real() override { ++*freed; }
    int Id() const override { return 1; }
    int* freed;
};
using Slot = ServiceSlot<Service, Fallback>;
}  // namespace

TEST(ServiceSlot, HoldsTheFallbackUntilInstalledAndFreesWhatIsReplaced) {
    EXPECT_EQ(Slot::Get().Id(), 0);
    int freed = 0;
    Slot::Install(std::make_unique<Real>(&freed));
    EXPECT_EQ(Slot::Get().Id(), 1);
    Slot::Install(std::make_unique<Real>(&freed));
    EXPECT_EQ(freed, 1) << "the first service goes when the second comes";
    Slot::Install(nullptr);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(Slot::Get().Id(), 0);
}
