#pragma once

#include "core/settings/productswitches.h"
#include "zutestseam.h"

// Each player test starts in the full product with the player, every
// message box answered OK.
inline void preparePlayerTest()
{
    isContainPlayer = true;
    isSupportPlay = true;
    ProductType = ProductFull;
    ZuTestSeam::reset();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
}
