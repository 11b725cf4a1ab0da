#pragma once

// The graphics-acceleration switches of conversion, shared by the preferences
// dialog and the video pages. They go to the settings store directly: each
// write happens every time it is asked for, with no change test and no signal.

// "Conversion/CUDAEnabled", true when the key is missing.
bool isCUDAAccelerationEnabled();
void setCUDAAccelerationEnabled(bool enabled);

// "Conversion/ATIEnabled", true when the key is missing, as every other
// reader of the key has it.
bool isATIAccelerationEnabled();
void setATIAccelerationEnabled(bool enabled);
