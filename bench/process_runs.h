#pragma once
#include <QString>
#include <QStringList>

// One start of a program as its own process, watched by the paint probe.
struct ProcessRun {
    bool ok = false;
    QString failure;
    double firstPaintMs = 0; // from just before the spawn to the first paint sent to the display
    double shutdownMs = 0;   // from the close request to the process reaped
    double peakRssMiB = 0;   // the process's high-water resident set
    int widgets = 0;         // widgets of the main window, the window included
};

// Starts program with args, with the probe preloaded and told to close the main window once it
// has painted, adds env ("NAME=value") to the environment, and waits for the end (at most
// timeoutMs, then the process is killed and the run fails).
ProcessRun runWithProbe(const QString& program, const QStringList& args, const QStringList& env,
                        const QString& probeLibrary, int timeoutMs = 30000);
