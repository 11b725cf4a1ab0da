#pragma once

class MediaTrackModel;

// What the content view does when a browser list was refilled: select its "All" row.
void followBrowserResets(MediaTrackModel& model);
