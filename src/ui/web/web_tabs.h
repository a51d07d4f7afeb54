#pragma once

// Adds the windows of this library to every tab manager the program makes
// from now on: the help and report tabs. Called once by the program before its main
// window is made.
void RegisterWebTabs();
