/*
 * Runs FcInit() on its own thread and waits for it on destruction.
 */
#include "fontconfigwarmup.h"

#include <fontconfig/fontconfig.h>

FontConfigWarmup::FontConfigWarmup()
    : m_thread([] { FcInit(); })
{
}

FontConfigWarmup::~FontConfigWarmup()
{
    m_thread.join();
}
