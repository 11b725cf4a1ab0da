#pragma once

// The preview benchmarks' timed part: a player set up and connected by the
// caller plays to its end.

class QFFPreviewWrapper;

// Milliseconds from Play() until the preview stopped, or -1 when it did not
// start or stopped with an error.
double timePlayToEnd(QFFPreviewWrapper& player);
