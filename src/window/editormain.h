// What the program does from main(), from reading its arguments to the end
// of its event loop. Tests run it as a program of their own (a fresh process,
// since it makes the application object), with a stand-in for the dialogs.
#pragma once

#include <functional>

class EditorWindow;
class Prompts;

struct EditorHooks {
    // Stands in for the desktop's dialogs when set.
    Prompts *prompts = nullptr;
    // Runs once the window shows and the file named on the command line has
    // been opened (or refused).
    std::function<void(EditorWindow &)> opened;
};

int runEditor(int argc, char *argv[], const EditorHooks &hooks = {});
