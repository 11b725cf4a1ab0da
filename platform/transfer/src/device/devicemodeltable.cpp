/*
 * Turns what libgpod read from a device, and its product type if one is given, into the codes,
 * names, checksum kind and abilities the rest of the layer works with. Two constant tables hold
 * the knowledge, one keyed by libgpod generation and one by product type string, while a switch
 * supplies the colour code. The lookup goes through the generation table first and lets a product
 * type match overwrite that result, so the order of the two passes decides which wins. Contacts
 * are settled last, because either pass may have set the iOS flag they follow. Nothing here keeps
 * state between calls.
 */
#include "devicemodeltable.h"

namespace {

// One row per libgpod generation. The rows are filled by position, so a new field or a changed
// order must be carried through every row by hand.
struct GenerationRow
{
    // The search key. A generation without a row leaves the facts at their defaults, with model
    // code 0 and an empty name.
    Itdb_IpodGeneration generation;
    // Not in the order of the generations: SHUFFLE_4 has 22 although SHUFFLE_3 has 11, and NANO_5
    // has 29. Take the number from the tables that use it, never from the row's position.
    int modelCode;
    const char* name;
    DeviceModelFacts::Checksum checksum;
    // Six neighbouring values of the same type: swapping two in a row still compiles and silently
    // changes what the device is said to hold. NANO_3, for example, reads true, true, then four
    // times false: video and photos only.
    bool video, photos, ringtones, books, contacts, ios;
};

using C = DeviceModelFacts;

// By generation. Model codes are those of the picture and kind tables.
const GenerationRow generationRows[] = {
    {ITDB_IPOD_GENERATION_FIRST, 1, "IPOD_1", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_SECOND, 2, "IPOD_2", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_THIRD, 3, "IPOD_3", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_FOURTH, 4, "IPOD_4", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_PHOTO, 5, "PHOTO_1", C::ChecksumNone, false, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_MOBILE, 6, "MOBILE_1", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_MINI_1, 7, "MINI_1", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_MINI_2, 8, "MINI_2", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_SHUFFLE_1, 9, "SHUFFLE_1", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_SHUFFLE_2, 10, "SHUFFLE_2", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_SHUFFLE_3, 11, "SHUFFLE_3", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_SHUFFLE_4, 22, "SHUFFLE_4", C::ChecksumNone, false, false, false, false, false, false},
    {ITDB_IPOD_GENERATION_NANO_1, 12, "NANO_1", C::ChecksumNone, false, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_NANO_2, 13, "NANO_2", C::ChecksumNone, false, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_NANO_3, 14, "NANO_3", C::ChecksumHash58, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_NANO_4, 15, "NANO_4", C::ChecksumHash58, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_NANO_5, 29, "NANO_5", C::ChecksumHash72, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_NANO_6, 33, "NANO_6", C::ChecksumHashAB, false, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_VIDEO_1, 16, "VIDEO_1", C::ChecksumNone, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_VIDEO_2, 17, "VIDEO_2", C::ChecksumNone, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_CLASSIC_1, 18, "CLASSIC_1", C::ChecksumHash58, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_CLASSIC_2, 19, "CLASSIC_2", C::ChecksumHash58, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_CLASSIC_3, 28, "CLASSIC_3", C::ChecksumHash58, true, true, false, false, false, false},
    {ITDB_IPOD_GENERATION_TOUCH_1, 20, "TOUCH_1", C::ChecksumHash72, true, true, true, true, false, true},
    {ITDB_IPOD_GENERATION_TOUCH_2, 23, "TOUCH_2", C::ChecksumHash72, true, true, true, true, false, true},
    {ITDB_IPOD_GENERATION_TOUCH_3, 30, "TOUCH_3", C::ChecksumHash72, true, true, true, true, false, true},
    {ITDB_IPOD_GENERATION_TOUCH_4, 32, "TOUCH_4", C::ChecksumHash72, true, true, true, true, false, true},
    {ITDB_IPOD_GENERATION_IPHONE_1, 21, "IPHONE_1", C::ChecksumHash72, true, true, true, true, true, true},
    {ITDB_IPOD_GENERATION_IPHONE_2, 24, "IPHONE_2", C::ChecksumHash72, true, true, true, true, true, true},
    {ITDB_IPOD_GENERATION_IPHONE_3, 25, "IPHONE_3", C::ChecksumHash72, true, true, true, true, true, true},
    {ITDB_IPOD_GENERATION_IPHONE_4, 26, "IPHONE_4", C::ChecksumHash72, true, true, true, true, true, true},
    {ITDB_IPOD_GENERATION_IPAD_1, 31, "IPAD_1", C::ChecksumHash72, true, true, false, true, false, true},
};

// One row per exact product type. Several may share a model code, as the four iPad2,1 to iPad2,4
// rows share 34, so a code does not lead back to a single product type.
struct ProductRow
{
    // Compared whole and case-sensitively, comma included; a product type missing here changes
    // nothing in the facts.
    const char* productType;
    int modelCode;
    // Fixed per product type, as no libgpod model is consulted for these rows. 43, 45, 47, 48 and
    // 49 occur only here; colorFor never returns them.
    int colorCode;
    // Not unique either: iPhone3,1 and iPhone3,3 are both IPHONE_4, yet have model codes 26 and
    // 35.
    const char* name;
    bool phone;
};

// iOS devices named by their product type (SysInfoExtended / SysInfo "ProductType").
const ProductRow productRows[] = {
    {"iPod1,1", 20, 36, "TOUCH_1", false},    {"iPod2,1", 23, 36, "TOUCH_2", false},
    {"iPod3,1", 30, 36, "TOUCH_3", false},    {"iPod4,1", 32, 36, "TOUCH_4", false},
    {"iPod5,1", 41, 36, "TOUCH_5", false},    {"iPhone1,1", 21, 26, "IPHONE_1", true},
    {"iPhone1,2", 24, 39, "IPHONE_2", true},  {"iPhone2,1", 25, 39, "IPHONE_3", true},
    {"iPhone3,1", 26, 39, "IPHONE_4", true},  {"iPhone3,3", 35, 45, "IPHONE_4", true},
    {"iPhone4,1", 27, 39, "IPHONE_4S", true}, {"iPhone5,1", 40, 39, "IPHONE_5", true},
    {"iPhone5,2", 40, 39, "IPHONE_5", true},  {"iPad1,1", 31, 40, "IPAD_1", false},
    {"iPad2,1", 34, 43, "IPAD_2", false},     {"iPad2,2", 34, 43, "IPAD_2", false},
    {"iPad2,3", 34, 43, "IPAD_2", false},     {"iPad2,4", 34, 43, "IPAD_2", false},
    {"iPad2,5", 38, 48, "IPAD_MINI", false},  {"iPad3,1", 37, 47, "IPAD_3", false},
    {"iPad3,2", 37, 47, "IPAD_3", false},     {"iPad3,3", 37, 47, "IPAD_3", false},
    {"iPad3,4", 39, 49, "IPAD_4", false},
};

// Maps libgpod's model, which tells colours and editions apart within a generation, to the colour
// code. NANO_BLUE gives 19 and SHUFFLE_BLUE 29, so the same colour has different codes in
// different families.
int colorFor(Itdb_IpodModel model)
{
    switch (model) {
    case ITDB_IPOD_MODEL_COLOR:
        return 2;
    case ITDB_IPOD_MODEL_COLOR_U2:
        return 3;
    case ITDB_IPOD_MODEL_REGULAR:
        return 4;
    case ITDB_IPOD_MODEL_REGULAR_U2:
        return 5;
    case ITDB_IPOD_MODEL_MINI:
        return 6;
    case ITDB_IPOD_MODEL_MINI_BLUE:
        return 7;
    case ITDB_IPOD_MODEL_MINI_PINK:
        return 8;
    case ITDB_IPOD_MODEL_MINI_GREEN:
        return 9;
    case ITDB_IPOD_MODEL_MINI_GOLD:
        return 10;
    case ITDB_IPOD_MODEL_SHUFFLE:
        return 11;
    case ITDB_IPOD_MODEL_NANO_WHITE:
        return 12;
    case ITDB_IPOD_MODEL_NANO_BLACK:
        return 13;
    case ITDB_IPOD_MODEL_VIDEO_WHITE:
        return 14;
    case ITDB_IPOD_MODEL_VIDEO_BLACK:
        return 15;
    case ITDB_IPOD_MODEL_MOBILE_1:
        return 16;
    case ITDB_IPOD_MODEL_VIDEO_U2:
        return 17;
    case ITDB_IPOD_MODEL_NANO_SILVER:
        return 18;
    case ITDB_IPOD_MODEL_NANO_BLUE:
        return 19;
    case ITDB_IPOD_MODEL_NANO_GREEN:
        return 20;
    case ITDB_IPOD_MODEL_NANO_PINK:
        return 21;
    case ITDB_IPOD_MODEL_NANO_RED:
        return 22;
    case ITDB_IPOD_MODEL_NANO_YELLOW:
        return 23;
    case ITDB_IPOD_MODEL_NANO_PURPLE:
        return 24;
    case ITDB_IPOD_MODEL_NANO_ORANGE:
        return 25;
    case ITDB_IPOD_MODEL_IPHONE_1:
        return 26;
    case ITDB_IPOD_MODEL_SHUFFLE_SILVER:
        return 27;
    case ITDB_IPOD_MODEL_SHUFFLE_PINK:
        return 28;
    case ITDB_IPOD_MODEL_SHUFFLE_BLUE:
        return 29;
    case ITDB_IPOD_MODEL_SHUFFLE_GREEN:
        return 30;
    case ITDB_IPOD_MODEL_SHUFFLE_ORANGE:
        return 31;
    case ITDB_IPOD_MODEL_SHUFFLE_PURPLE:
        return 32;
    case ITDB_IPOD_MODEL_SHUFFLE_RED:
        return 33;
    case ITDB_IPOD_MODEL_CLASSIC_SILVER:
        return 34;
    case ITDB_IPOD_MODEL_CLASSIC_BLACK:
        return 35;
    case ITDB_IPOD_MODEL_TOUCH_SILVER:
        return 36;
    case ITDB_IPOD_MODEL_SHUFFLE_BLACK:
        return 37;
    case ITDB_IPOD_MODEL_IPHONE_WHITE:
        return 38;
    case ITDB_IPOD_MODEL_IPHONE_BLACK:
        return 39;
    case ITDB_IPOD_MODEL_IPAD:
        return 40;
    case ITDB_IPOD_MODEL_SHUFFLE_GOLD:
        return 41;
    case ITDB_IPOD_MODEL_SHUFFLE_STAINLESS:
        return 42;
    default:
        // The same 0 that DeviceModelFacts uses for an unknown colour, so a model without a case
        // still keeps its generation's other facts.
        return 0;
    }
}

}  // namespace

// Both arguments are optional: a null info skips the generation pass, an empty product type the
// second one, and with neither the defaults come back. For "iPhone4,1" and a null info the result
// is model 27, colour 39, IPHONE_4S and ChecksumHash72.
DeviceModelFacts DeviceModelTable::lookup(const Itdb_IpodInfo* info, const QString& productType)
{
    DeviceModelFacts facts;
    if (info) {
        for (const GenerationRow& row : generationRows) {
            if (row.generation != info->ipod_generation)
                continue;
            facts.modelCode = row.modelCode;
            facts.generationName = QString::fromLatin1(row.name);
            facts.checksum = row.checksum;
            facts.video = row.video;
            facts.photos = row.photos;
            facts.ringtones = row.ringtones;
            facts.books = row.books;
            facts.contacts = row.contacts;
            facts.iosDevice = row.ios;
            // Taken from the model, not the row, since one generation comes in several colours.
            facts.colorCode = colorFor(info->ipod_model);
            // Only the first two shuffle generations; SHUFFLE_3 and SHUFFLE_4 match rows too but
            // keep false here.
            facts.shuffleDatabase = info->ipod_generation == ITDB_IPOD_GENERATION_SHUFFLE_1
                || info->ipod_generation == ITDB_IPOD_GENERATION_SHUFFLE_2;
            break;
        }
    }
    // Runs even after a generation matched, and also when none did, which is how devices such as
    // "iPod5,1" get their codes without a row above.
    if (!productType.isEmpty()) {
        for (const ProductRow& row : productRows) {
            if (productType != QLatin1String(row.productType))
                continue;
            // The product type is the more exact name of an iOS device.
            facts.modelCode = row.modelCode;
            facts.colorCode = row.colorCode;
            facts.generationName = QString::fromLatin1(row.name);
            // The same for every product row, so a row added for a device that expects another
            // checksum needs a column of its own.
            facts.checksum = DeviceModelFacts::ChecksumHash72;
            facts.video = facts.photos = facts.ringtones = facts.books = true;
            facts.contacts = row.phone;
            facts.iosDevice = true;
            break;
        }
    }
    // Every iOS device keeps contacts; click-wheel iPods show them read-only at most.
    facts.contacts = facts.iosDevice;
    return facts;
}
