// Application-wide switches: quitting, and a run that failed.
#pragma once

namespace Engine {

class Application {
public:
    // The loop stops after the current frame; behaviours then receive OnApplicationQuit.
    static void Quit();
    static bool QuitRequested();
    // True while OnApplicationQuit runs and the scenes are torn down.
    static bool IsQuitting();
    // The run cannot go on (content that failed to load): quits, and the process exits
    // non-zero. Stays set for the rest of the process.
    static void FailRun();
    static bool RunFailed();
};

}  // namespace Engine
