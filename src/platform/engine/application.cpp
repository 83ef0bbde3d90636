#include "platform/engine/application.h"

#include "platform/engine/interrupt.h"

namespace {
bool dev = false, editor = false, quit = false;
int fps = -1;
}  // namespace

bool Application::isDevelopmentBuild() { return dev; }
bool Application::isEditor() { return editor; }
void Application::SetDevelopmentBuild(bool on) { dev = on; }
void Application::SetEditor(bool on) { editor = on; }
int Application::targetFrameRate() { return fps; }
void Application::SetTargetFrameRate(int f) { fps = f; }
void Application::Quit() { quit = true; }
// A stop caught from outside (Ctrl-C on a run without a window) asks the same of the loop.
bool Application::QuitRequested() { return quit || Interrupt::Caught() != 0; }
void Application::ResetForTests() {
    dev = editor = quit = false;
    fps = -1;
}
