#pragma once

#include <functional>

class TApplication;

// The program's start-up and message loop, shared by the program and the
// start-up benchmark. `afterCreate` runs once every form exists, before the
// main window is shown.
int RunTossly(int argc, char** argv, const std::function<void(TApplication&)>& afterCreate = {});

// Creates the forms in their fixed order and sets their global references;
// DestroyForms frees them in the reverse order.
void CreateForms();
void DestroyForms();
