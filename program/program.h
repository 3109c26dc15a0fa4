// The program itself: its two window definitions and its entry sequence.
#pragma once

#include <vector>

#include "app/window_definition.h"

namespace program {

// The splash window ("splash") and the main window ("main"), in UTF-8 as written in the source.
const std::vector<app::WindowDefinition>& ProgramWindowDefinitions();

// Frame start-up, the skin library's start-up with its exit hook, the splash window, the event
// loop. Returns 0; a splash window that cannot be made is a fatal error (exit code -1).
int EntrySequence();

}  // namespace program
