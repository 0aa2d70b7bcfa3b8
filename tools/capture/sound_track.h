// The sound track of a captured video: the show's music file, or the music as
// the show plays it decoded into a temporary WAV file when ffmpeg would read
// another sound from the file.
#pragma once

#include "ffmpeg_arguments.h"

#include <string>

// The decoded music of a video's sound; removed when the capture ends,
// however it ends.
struct DecodedMusic {
    std::string path;
    ~DecodedMusic();
};

// Sets settings.musicPath, musicFromMs and musicDecoded once the show has
// started its music (settings.path, rate, frames and fromMs set before).
// The video carries what the show plays: stereo at 44100 Hz, the music as far
// as the file holds it, then silence. The music file itself serves when it
// is one stereo 44.1 kHz Ogg Vorbis stream that plays through the video's
// last frame; otherwise the show's own output over the video's span goes to
// a temporary WAV file in TMPDIR, or beside the output when TMPDIR cannot
// take it. When the show plays in silence the video has no sound track, with
// a warning on stderr. False with the reason in `error` when the music cannot
// be decoded or the WAV file can be made in neither place.
bool chooseSoundTrack(VideoSettings& settings, DecodedMusic& decoded, std::string& error);
