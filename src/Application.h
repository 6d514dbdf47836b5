#pragma once

// Runs the program: the four long-lived objects, the message loop, then teardown.
int runQinglan(int argc, char** argv);

// On a machine without a display, says how to run the program instead of failing in Qt.
bool hasDisplay();
