// The sound track of a captured video: the show's music file, or the music
// decoded into a temporary WAV file when ffmpeg could not read it as it is.
#pragma once

#include <string>

// The decoded music of a joined or many-channel Ogg file, for a video's
// sound; removed when the capture ends, however it ends.
struct DecodedMusic {
    std::string path;
    ~DecodedMusic();
};

// The file a video's sound comes from, once the show has started its music:
// the music file itself; the music decoded as the show plays it (stereo) into
// a temporary WAV file in TMPDIR when it is a joined (chained) Ogg file, whose
// every link ffmpeg would read at the first one's rate and channel count, or
// has more than 8 channels; or "" with a warning naming the cause when the
// show plays in silence or that file cannot be made.
std::string soundTrack(DecodedMusic& decoded);
