#pragma once

#include "core/settings/producttype.h"

// Product switches: which categories, pages and operations this variant offers.
// Set once by initGlobalSettings() and read-only afterwards.
extern bool isContainCategories;
extern bool isContainAllmedia;
extern bool isContainPodcats;
extern bool isContainMusic;
extern bool isContainiTunesU;
extern bool isContainMovies;
extern bool isContainBooks;
extern bool isContainTVShows;
extern bool isContainRingtones;
extern bool isContainPlaylist;
extern bool isContainSmartPlaylist;
extern bool isContainCustomPlaylist;
extern bool isContainPhotos;
extern bool isContainCameraRoll;
extern bool isContainPictures;
extern bool isContainRecordings;
extern bool isContainCameraShot;
extern bool isContainVoiceMenos;
extern bool isContainIPhones;
extern bool isContainSMS;
extern bool isContainContacts;
extern bool isContainCalllist;
extern int ProductType;  // a ProductVariant
extern bool isContainDVDRip;
extern bool isContainVideoConvter;
extern bool isContainRintoneMaker;
extern bool ExpandInputBtn;
extern bool enableEditVideo;
extern bool isContainPlayer;
extern bool isContainMycache;
extern bool isSupportPlay;
extern bool isSupportImport;
extern bool isSupportExport;
extern bool isSupportID3Edit;
extern bool isSupportIdoctor;
extern bool isSupportDelete;
extern bool isSupportOperatePlaylist;

// Derived: the second camera-roll node exists only in the full variant.
extern bool isContainCameraRoll2;
// Last state of any "to iTunes" check box.
extern bool toITunesChecked;
