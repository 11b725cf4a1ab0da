#pragma once

#include <QString>

// Reads the product switches, computes the default folders, tells the device
// layer its log folder and loads the Preferences settings, writing back every
// missing one with its default. Called once at start-up.
void initGlobalSettings();

class ZuProductInfo;
class ZuSettings;
// The same, on the given product facts and settings store.
void initGlobalSettings(const ZuProductInfo& product, ZuSettings& settings);

// The user's application-data folder; empty when it cannot be resolved.
QString appDataFolder();

// Where the device layer writes its logs: "log" in the product's folder of
// the user's state data ($XDG_STATE_HOME, by default ~/.local/state), the
// place the desktop keeps logs, named once rather than by maker and product.
QString logFolder(const QString& productFolderName);

// A product parameter read as a switch: on exactly when its text is the
// decimal integer 1.
bool productSwitchValue(const QString& text);
