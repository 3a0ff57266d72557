/*
 * Synthesizes short tunes from lists of frequencies and encodes them as Ogg Vorbis in memory.
 * Samples go in chunks through the Vorbis encoder, a stream state gathers its packets into Ogg
 * pages, and the pages are appended to the result. The finished clips are built on the first
 * request and kept for the life of the process.
 */
#include "server/MusicClips.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvserver {
namespace {

void append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> encodeTune(const std::vector<double>& notes, double noteSeconds, int rate) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On failure only the info struct is set up, so it alone is cleared and the caller gets an
    // empty vector.
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "kavira-server");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4B56);  // any serial number
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    // Flushing after the three header packets ends their page, so audio begins on a fresh one, as
    // the format asks.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    // The fraction is dropped: 0.25 s at 22050 Hz gives 5512 samples. A total of 0 never reaches
    // the division by perNote below.
    const int perNote = static_cast<int>(noteSeconds * rate);
    constexpr int kChunk = 1024;
    const long total = static_cast<long>(perNote) * static_cast<long>(notes.size());
    for (long at = 0; at <= total; at += kChunk) {
        const long n = std::min<long>(kChunk, total - at);
        if (n <= 0) {
            vorbis_analysis_wrote(&vd, 0);  // the end of the stream
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long k = 0; k < n; ++k) {
                const long s = at + k;
                // With 5512 samples a note, sample 6000 is position 488 of note 1: t is about
                // 0.022 s and the envelope 0.89, which reaches 1 after 25 ms.
                const double f = notes[static_cast<size_t>(s / perNote)];
                const double t = static_cast<double>(s % perNote) / rate;
                // A soft start and end of every note keeps it free of clicks.
                const double env = std::min({1.0, t * 40, (noteSeconds - t) * 40});
                buf[0][k] = f > 0 ? static_cast<float>(0.3 * env * std::sin(2 * M_PI * f * t)) : 0.0f;
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        // A chunk may complete no block or several, so whatever is ready is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) append(out, page);
            }
        }
        if (n <= 0) break;
    }
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);
    // The info goes last because the encoder state still refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

const std::vector<MusicClip>& musicClips() {
    static const std::vector<MusicClip> clips = [] {
        // Two short tunes: a rising village melody and a calmer one.
        std::vector<MusicClip> v;
        v.push_back({"village", encodeTune({392, 440, 494, 523, 587, 523, 494, 440}, 0.25)});
        v.push_back({"calm", encodeTune({330, 0, 392, 0, 349, 0, 294, 0}, 0.3)});
        return v;
    }();
    return clips;
}

}  // namespace kvserver
