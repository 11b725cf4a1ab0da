#pragma once

// Tag handles of PC media files: read and write the tags, the embedded artwork
// and the media information of one file (MP3, MP4/M4A/M4V/MOV, FLAC, Ogg,
// WMA/ASF, WAV, AIFF).
//
// All texts are UTF-8. A text getter returns null when the file has no such
// value; the returned text belongs to the handle and stays valid until that
// field is set again or the handle is freed. Number getters return 0 when the
// value is absent.
//
// Setters change the handle's copy of the tags and return 1 when the value was
// taken, 0 when there is no handle or the file's format cannot hold the value.
// Nothing is written until saveID3Info, or until freeID3Info for changes not
// yet saved. Writing an MP3 stores ID3v2.3 (what iPods read), keeping an
// ID3v1 tag the file already had up to date. Setting a value equal to the
// current one is not a change, so an unchanged file is never rewritten.
//
// A handle is used by one thread at a time; different handles are independent.

#include "transferexport.h"

#include <stdint.h>

extern "C" {

typedef struct ID3Info* ID3Handle;

// 0 when the file is missing, unreadable or not a media file.
TRANSFER_EXPORT ID3Handle loadID3Info(const char* utf8Path);
// Writes pending changes, then releases the handle (null is ignored).
// Returns 1 when there was nothing to write or the write succeeded, 0 when a
// pending change could not be written (the handle is released all the same).
TRANSFER_EXPORT int freeID3Info(ID3Handle handle);
// Writes the pending changes to the file. 1 on success or when nothing was
// pending; 0 when the file could not be written (read-only file or folder, the
// file changed or vanished, a format without writable tags). After a failed
// write the changes stay pending and the file is as it was.
TRANSFER_EXPORT int saveID3Info(ID3Handle handle);

// Texts.
TRANSFER_EXPORT const char* gettitle(ID3Handle handle);
TRANSFER_EXPORT int settitle(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getartist(ID3Handle handle);
TRANSFER_EXPORT int setartist(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getalbumartist(ID3Handle handle);
TRANSFER_EXPORT int setalbumartist(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getalbum(ID3Handle handle);
TRANSFER_EXPORT int setalbum(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getgrouping(ID3Handle handle);
TRANSFER_EXPORT int setgrouping(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getcomposer(ID3Handle handle);
TRANSFER_EXPORT int setcomposer(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getcomments(ID3Handle handle);
TRANSFER_EXPORT int setcomments(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getgenre(ID3Handle handle);
TRANSFER_EXPORT int setgenre(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getsortName(ID3Handle handle);
TRANSFER_EXPORT int setsortName(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getsortArtist(ID3Handle handle);
TRANSFER_EXPORT int setsortArtist(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getsortAlbum(ID3Handle handle);
TRANSFER_EXPORT int setsortAlbum(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getsortAlbumArtist(ID3Handle handle);
TRANSFER_EXPORT int setsortAlbumArtist(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getsortComposer(ID3Handle handle);
TRANSFER_EXPORT int setsortComposer(ID3Handle handle, const char* text);
TRANSFER_EXPORT const char* getlyrics(ID3Handle handle);
TRANSFER_EXPORT int setlyrics(ID3Handle handle, const char* text);

// Numbers; a value below 1 removes the field (compilation: 0 clears the flag).
TRANSFER_EXPORT int getyear(ID3Handle handle);
TRANSFER_EXPORT int setyear(ID3Handle handle, int value);
TRANSFER_EXPORT int gettrack_nr(ID3Handle handle);
TRANSFER_EXPORT int settrack_nr(ID3Handle handle, int value);
TRANSFER_EXPORT int gettracks(ID3Handle handle);
TRANSFER_EXPORT int settracks(ID3Handle handle, int value);
TRANSFER_EXPORT int getcdnr(ID3Handle handle);
TRANSFER_EXPORT int setcdnr(ID3Handle handle, int value);
TRANSFER_EXPORT int getcds(ID3Handle handle);
TRANSFER_EXPORT int setcds(ID3Handle handle, int value);
TRANSFER_EXPORT int getbpm(ID3Handle handle);
TRANSFER_EXPORT int setbpm(ID3Handle handle, int value);
TRANSFER_EXPORT int getcompilation(ID3Handle handle);
TRANSFER_EXPORT int setcompilation(ID3Handle handle, int value);

// Embedded artwork (the front cover, else the first picture), decoded to
// 3 bytes per pixel (R, G, B), rows without padding. The buffer belongs to
// the handle. All three are 0/null when the file has no picture that decodes.
TRANSFER_EXPORT const unsigned char* getartworkbuf(ID3Handle handle);
TRANSFER_EXPORT int getartworkwidth(ID3Handle handle);
TRANSFER_EXPORT int getartworkheight(ID3Handle handle);
// Replaces the embedded pictures with the picture file at utf8ImagePath (JPEG
// and PNG are stored as they are, other formats as PNG). 0 when the picture
// does not load or the format holds no pictures.
TRANSFER_EXPORT int setartwork(ID3Handle handle, const char* utf8ImagePath);
// Removes every embedded picture.
TRANSFER_EXPORT int removeartwork(ID3Handle handle);

// Media information, from the file's streams.
TRANSFER_EXPORT int getDuration(ID3Handle handle);             // milliseconds
TRANSFER_EXPORT const char* getFileKind(ID3Handle handle);     // e.g. "MPEG audio file"
TRANSFER_EXPORT int64_t getfilesize(ID3Handle handle);         // bytes
TRANSFER_EXPORT int getaduio_or_video(ID3Handle handle);       // 0 audio, 1 video, 2 other
TRANSFER_EXPORT int getAudioBitRate(ID3Handle handle);         // kbps
TRANSFER_EXPORT int getSampleRate(ID3Handle handle);           // Hz
TRANSFER_EXPORT const char* getVideoFormat(ID3Handle handle);  // audio: the audio format; video: the video codec
TRANSFER_EXPORT const char* getchannel(ID3Handle handle);      // "Mono", "Stereo", "6 channels"
TRANSFER_EXPORT const char* getID3Version(ID3Handle handle);   // "ID3v2.3", "ID3v2.4", "ID3v1.1"; null when none
TRANSFER_EXPORT const char* getencodedwith(ID3Handle handle);
TRANSFER_EXPORT int getVideoBitRate(ID3Handle handle);  // kbps, total of the file
TRANSFER_EXPORT int getFrameWith(ID3Handle handle);     // pixels
TRANSFER_EXPORT int getFrameHight(ID3Handle handle);    // pixels

// Artwork of a video file by path.
// getArtworkForVideo: 1 when the file embeds a cover picture; *data receives
// the picture file's bytes (JPEG or PNG) and *size their count, *width and
// *height the picture's size. 0 otherwise (outputs set to null/0).
TRANSFER_EXPORT int getArtworkForVideo(const char* utf8Path, unsigned char** data, int* size, int* width, int* height);
// getartworkForVideoMeta: 1 with a frame taken from the video (a tenth into it,
// at most 10 s), scaled to fit 320x240 keeping its shape; *data receives
// *width x *height pixels of 3 bytes (R, G, B) without row padding, *size the
// byte count. 0 when the file has no decodable video (outputs null/0).
TRANSFER_EXPORT int getartworkForVideoMeta(const char* utf8Path, unsigned char** data, int* size, int* width,
                                           int* height);
// Releases a buffer of either call (null is ignored).
TRANSFER_EXPORT void freeVideoArtwork(unsigned char* data);
}
