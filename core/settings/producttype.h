#pragma once

// The values of the product variant `ProductType` (productswitches.h). The
// variant decides which pages, tree groups and commands a build offers.
enum ProductVariant : int {
    // Transfer to the PC: the three-step start page, no My Cache.
    ProductTransfer = 0,
    // As ProductTransfer, without the temporary-folder settings.
    ProductTransferLite = 1,
    // Phone data to the PC: SMS and contacts first, never repairs.
    ProductPhoneTransfer = 2,
    // The full manager; the only variant with the second camera roll.
    ProductFull = 3,
    // The manager with the six-step start page and the long tool bar.
    ProductManager = 4,
    // Books: ePub and PDF lists, devices that take books only.
    ProductBooks = 5,
    // The ringtone maker alone: no device tree.
    ProductRingtoneMaker = 6,
    // The manager without iTunes.
    ProductManagerNoITunes = 7,
    // As ProductPhoneTransfer, with contacts as the first step.
    ProductContactsTransfer = 8
};

// The variants that move phone data to the PC: SMS and contacts first.
inline bool isPhoneTransferProduct(int productType)
{
    return productType == ProductPhoneTransfer || productType == ProductContactsTransfer;
}

// The variants whose exports write into the output-folder bar's folder
// without asking for one.
inline bool takesToolbarOutputFolder(int productType)
{
    return productType == ProductTransfer || productType == ProductTransferLite || isPhoneTransferProduct(productType);
}
