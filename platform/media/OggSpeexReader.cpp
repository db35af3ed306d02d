/*
 * Decodes an Ogg Speex clip held in memory into mono 16-bit little-endian PCM. decode() gives
 * libogg all the bytes at once, then works down from pages to packets to frames; readHeader() vets
 * the first packet before a decoder is made from it. Damage after some audio was decoded ends the
 * loop but keeps that audio, so the call fails only on a bad header or when no sound came out.
 */
#include "platform/media/OggSpeexReader.h"

#include <QtEndian>

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_header.h>

#include <cstring>

namespace platform {

namespace {

// Returns false so that a check can report and leave in one statement; a null error is allowed.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Owns the decoding state so every way out releases it.
struct Decoding {
    ogg_sync_state sync;
    ogg_stream_state stream;
    // The flags and the null decoder tell the destructor which parts were set up; clearing an
    // untouched stream or bits would work on uninitialised memory.
    bool streamStarted = false;
    void *decoder = nullptr;
    SpeexBits bits;
    bool bitsReady = false;

    Decoding() { ogg_sync_init(&sync); }
    ~Decoding()
    {
        if (bitsReady)
            speex_bits_destroy(&bits);
        if (decoder)
            speex_decoder_destroy(decoder);
        if (streamStarted)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
};

// The stream header, checked field by field: the library copies it without looking.
bool readHeader(const ogg_packet &op, SpeexClip &clip, QString *error)
{
    // The length is tested first, so the comparison never reads past a short packet.
    if (op.bytes < 80 || std::memcmp(op.packet, "Speex   ", 8) != 0)
        return fail(error, QStringLiteral("not a Speex stream"));
    SpeexHeader *header = speex_packet_to_header(reinterpret_cast<char *>(op.packet), int(op.bytes));
    if (!header)
        return fail(error, QStringLiteral("unreadable Speex header"));
    // Copied out and the header freed before the checks, so no failing return leaks it.
    clip.rate = header->rate;
    clip.channels = header->nb_channels;
    clip.mode = header->mode;
    clip.vbr = header->vbr != 0;
    clip.framesPerPacket = header->frames_per_packet;
    speex_header_free(header);
    if (clip.mode < 0 || clip.mode > 2)
        return fail(error, QStringLiteral("unknown Speex mode %1").arg(clip.mode));
    if (clip.channels != 1)
        return fail(error, QStringLiteral("%1 channels; only mono clips are read").arg(clip.channels));
    if (clip.rate < 1000 || clip.rate > 48000)
        return fail(error, QStringLiteral("sample rate %1 out of range").arg(clip.rate));
    // Bounds the frame loop that decode() runs for each packet.
    if (clip.framesPerPacket < 1 || clip.framesPerPacket > 10)
        return fail(error, QStringLiteral("%1 frames per packet").arg(clip.framesPerPacket));
    return true;
}

} // namespace

std::optional<SpeexClip> OggSpeexReader::decode(const QByteArray &file, QString *error, qint64 maxSamples)
{
    if (file.isEmpty()) {
        fail(error, QStringLiteral("not an Ogg file"));
        return std::nullopt;
    }
    Decoding d;
    char *buffer = ogg_sync_buffer(&d.sync, long(file.size()));
    if (!buffer) {
        fail(error, QStringLiteral("out of memory"));
        return std::nullopt;
    }
    std::memcpy(buffer, file.constData(), size_t(file.size()));
    ogg_sync_wrote(&d.sync, long(file.size()));

    SpeexClip clip;
    int frameSize = 0;
    qint64 packets = 0;
    ogg_int64_t lastGranule = -1;
    bool corrupt = false;
    ogg_page page;
    int got;
    // All input is already in the buffer, so 0 means the end and not a wait for more data.
    while (!corrupt && (got = ogg_sync_pageout(&d.sync, &page)) != 0) {
        if (got < 0)
            continue; // bytes skipped to the next page
        if (!d.streamStarted) {
            // The first page's serial number picks the stream; pages with another serial are
            // skipped below.
            ogg_stream_init(&d.stream, ogg_page_serialno(&page));
            d.streamStarted = true;
        }
        if (ogg_page_serialno(&page) != d.stream.serialno || ogg_stream_pagein(&d.stream, &page) != 0)
            continue;
        // A page on which no packet ends carries -1, which must not replace the last real
        // position.
        if (ogg_page_granulepos(&page) >= 0)
            lastGranule = ogg_page_granulepos(&page);
        ogg_packet op;
        int pk;
        while ((pk = ogg_stream_packetout(&d.stream, &op)) != 0) {
            if (pk < 0)
                continue; // a gap: the next packet starts afresh
            // Packet 0 is the header, packet 1 holds comments and is passed over, and audio starts
            // at packet 2.
            if (packets == 0) {
                if (!readHeader(op, clip, error))
                    return std::nullopt;
                d.decoder = speex_decoder_init(speex_lib_get_mode(clip.mode));
                speex_decoder_ctl(d.decoder, SPEEX_GET_FRAME_SIZE, &frameSize);
                speex_bits_init(&d.bits);
                d.bitsReady = true;
            } else if (packets > 1) {
                speex_bits_read_from(&d.bits, reinterpret_cast<char *>(op.packet), int(op.bytes));
                for (int f = 0; f < clip.framesPerPacket; ++f) {
                    // Checked before decoding, so the limit is never exceeded: with frames of 160
                    // samples and a limit of 400, two frames (320) are kept and the third (480) is
                    // refused.
                    if (clip.samples() + frameSize > maxSamples) {
                        corrupt = true;
                        break;
                    }
                    QByteArray frame(frameSize * 2, Qt::Uninitialized);
                    const int r = speex_decode_int(d.decoder, &d.bits, reinterpret_cast<spx_int16_t *>(frame.data()));
                    if (r == -1)
                        break; // end of the packet's frames
                    // A negative remainder means the decoder read beyond the packet, so this frame
                    // is dropped.
                    if (r != 0 || speex_bits_remaining(&d.bits) < 0) {
                        corrupt = true;
                        break;
                    }
                    // Converts in place: each sample is read by value before its own two bytes are
                    // overwritten.
                    for (int i = 0; i < frameSize; ++i)
                        qToLittleEndian<qint16>(reinterpret_cast<const qint16 *>(frame.constData())[i], frame.data() + 2 * i);
                    clip.pcm.append(frame);
                }
            }
            ++packets;
            if (corrupt)
                break;
        }
    }
    if (packets == 0) {
        fail(error, d.streamStarted ? QStringLiteral("no Speex header") : QStringLiteral("not an Ogg file"));
        return std::nullopt;
    }
    if (clip.pcm.isEmpty()) {
        fail(error, corrupt ? QStringLiteral("damaged audio") : QStringLiteral("no audio in the clip"));
        return std::nullopt;
    }
    // The last position gives the clip's true length, and the final frame may run past it: with
    // 480 samples decoded and a position of 400, 800 bytes stay. A position beyond the decoded
    // audio changes nothing.
    if (lastGranule > 0 && lastGranule < clip.samples())
        clip.pcm.truncate(qsizetype(lastGranule) * 2);
    return clip;
}

} // namespace platform
