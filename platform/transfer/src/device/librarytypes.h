#pragma once

// The layer's list types, as IPodPlaylist::type gives them.
enum LibraryListType : int {
    MusicList = 1,
    MoviesList = 2,
    PhotoAlbumList = 3,
    RingtonesList = 4,
    ITunesUList = 5,
    BooksList = 6,
    PodcastsList = 7,
    TVShowsList = 8,
    CameraRollList = 9,
    CameraShotList = 10,
    VoiceMemosList = 11,
    UserPlaylist = 16  // a user's playlist or smart playlist
};

// The layer's media type codes, as IPodMediaItem::mediaType gives them.
enum LibraryMediaType : int {
    MusicMedia = 1,
    MovieMedia = 2,
    RingtoneMedia = 3,
    ITunesUMedia = 4,
    PodcastMedia = 5,
    TVShowMedia = 6,
    VoiceMemoMedia = 7,
    EPubBookMedia = 8,
    PdfBookMedia = 9,
    AudioBookMedia = 10,
    MusicVideoMedia = 11
};
