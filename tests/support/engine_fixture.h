#pragma once
// A fresh engine for every test, driven frame by frame at 60 Hz.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "support/log_capture.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Application::ResetForTests();
        Random::InitState(1);
        Log::SetEcho(false);
    }
    void TearDown() override { Engine::Reset(); }

    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(dt);
    }
    // Runs frames until game time has advanced by at least `seconds`.
    static void RunFor(float seconds, float dt = 1.0f / 60.0f) {
        const double end = Engine::Get().time() + seconds;
        while (Engine::Get().time() < end - 1e-6) Engine::Get().Frame(dt);
    }
};
