// Application-wide switches: quitting.
#pragma once

namespace Engine {

class Application {
public:
    // The loop stops after the current frame; behaviours then receive OnApplicationQuit.
    static void Quit();
    static bool QuitRequested();
    // True while OnApplicationQuit runs and the scenes are torn down.
    static bool IsQuitting();
};

}  // namespace Engine
