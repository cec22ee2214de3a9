#pragma once

struct LaunchRequest;
class SingleInstance;

// Runs --export or --import without a window, on the user's stored events; answers the exit
// status: 0 on success, 1 when nothing could be read or written. An import while a window runs is
// handed to that window (through `instance`), so that the events are written by one process only.
int runFileCommand(const LaunchRequest &request, SingleInstance &instance);
