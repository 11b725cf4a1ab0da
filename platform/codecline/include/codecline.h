#pragma once

// Whether this machine can encode video on a graphics card, asked once.

#include "codeclineexport.h"

class CODECLINE_EXPORT Codecline
{
public:
    // An NVIDIA card that FFmpeg opens as a CUDA device.
    static bool isCUDASystemSupported();
    // An AMD card that FFmpeg opens through VA-API.
    static bool isATISystemSupported();
};
