#pragma once

#include <cstddef>

// Makes freed large buffers (the desktop pictures of the screenshot pipeline, 8 MB at 1080p) go back to
// the system at once instead of staying with the process. Once per process, before the first capture.
void releaseFreedMemoryEarly();

// Hands the heap's free pages back to the system now (after a large read has come and gone: its many
// small pieces do not go back by themselves). Any thread.
void returnFreedMemory();

// The size from which an allocation gets a mapping of its own (returned to the system when freed).
inline constexpr std::size_t ownMappingThreshold = 1024 * 1024;
