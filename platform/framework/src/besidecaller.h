#pragma once

#include <functional>
#include <thread>

// Starts a thread of the start-up beside the thread that asks for it. The
// kernel can queue a new thread on its creator's processor and leave it there,
// so that the two take turns (a few milliseconds each) while other processors
// idle, and the work meant to overlap the GUI thread's holds it up instead.
// The new thread keeps off the creator's processor of the moment when another
// one is allowed; with one processor it runs as any thread would.
std::thread startBesideCaller(std::function<void()> job);
