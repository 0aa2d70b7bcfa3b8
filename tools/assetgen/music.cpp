// vorn.ogg: a 64-second electronic track synthesised sample by sample
// (oscillators, envelopes, state-variable filters, noise drums, delay and
// reverb), levelled to about -14 LUFS and encoded with libvorbisenc.
// The arrangement follows the show: intro, a building beat, a breakdown under
// the pictures, the full beat under the spectrum bars, a calm passage, a
// second build and a finale that ends on a last chord at 61 s.
#include "assetgen.h"
#include "music_synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using music::frames;
using music::rate;

Bytes encode(const music::Stereo& s) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, rate, 0.5f) != 0) {
        std::fprintf(stderr, "assetgen: vorbis encoder set-up failed\n");
        std::exit(1);
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "vorn");
    vorbis_comment_add_tag(&comment, "ALBUM", "Moravelle VII");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4D375256); // fixed serial number: same bytes on every build
    Bytes out;
    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        append(page);
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    append(page);
            }
        }
    };
    const int chunk = 4096;
    for (int offset = 0; offset < frames; offset += chunk) {
        int n = std::min(chunk, frames - offset);
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        std::copy(s.l.begin() + offset, s.l.begin() + offset + n, buffer[0]);
        std::copy(s.r.begin() + offset, s.r.begin() + offset + n, buffer[1]);
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0); // end of stream
    drain();
    while (ogg_stream_flush(&stream, &page))
        append(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace

Bytes makeMusic() {
    music::Mix mix;
    music::compose(mix);
    return encode(music::master(mix));
}
