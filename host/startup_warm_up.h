#pragma once

#include <thread>

// Start-up work that the first frame would otherwise wait for, begun on workers while the window and
// the application are built: the session-bus connection that the accessibility bridge opens when the
// first window is shown (with no bus it tries to launch one), and the font database that the first
// text loads. Both are shared with the GUI thread once made. Joined on destruction.
class StartupWarmUp {
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

private:
    std::thread m_bus;
    std::thread m_fonts;
};
