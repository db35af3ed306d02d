/*
 * Turns PCM chunks into Speex packets and lays them into Ogg pages held in memory. The constructor
 * writes the two header packets. writeSamples cuts its input into whole frames, and pushFrame
 * encodes each one but hands over only the frame before it. finish sends the held frame with the
 * end mark and answers the bytes. The encoder and the stream in State carry over from frame to
 * frame, so chunks must come in the order of the sound.
 */
#include "platform/media/OggSpeexWriter.h"

#include <QtEndian>

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_header.h>

#include <cstring>
#include <optional>
#include <random>

namespace platform {

namespace {

const char kVendor[] = "anlan";

// A comment header: vendor string and no comments, little-endian lengths.
QByteArray commentPacket()
{
    QByteArray packet;
    const quint32 vendorLength = quint32(std::strlen(kVendor));
    packet.append(reinterpret_cast<const char *>(&vendorLength), 4);
    packet.append(kVendor, int(vendorLength));
    const quint32 none = 0;
    packet.append(reinterpret_cast<const char *>(&none), 4);
    return packet;
}

} // namespace

struct OggSpeexWriter::State {
    void *encoder = nullptr;
    SpeexBits bits;
    ogg_stream_state stream;
    // Input bytes short of a whole frame: fewer than 320 once writeSamples returns.
    QByteArray leftover;
    QByteArray out;
    std::optional<QByteArray> pending; // the last encoded frame, held back for the end mark
    // Frames already handed to the stream, without the pending one.
    qint64 frames = 0;
    ogg_int64_t packetNo = 0;
    bool finished = false;

    void pages(bool flush)
    {
        ogg_page page;
        // Pageout gives a page only when enough data has gathered, while flush forces out what is
        // there. The page points into the stream's own memory, so its bytes are copied before the
        // next call.
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char *>(page.header), int(page.header_len));
            out.append(reinterpret_cast<const char *>(page.body), int(page.body_len));
        }
    }

    void packet(QByteArray data, ogg_int64_t granule, bool first, bool last)
    {
        ogg_packet op;
        op.packet = reinterpret_cast<unsigned char *>(data.data());
        op.bytes = long(data.size());
        op.b_o_s = first ? 1 : 0;
        op.e_o_s = last ? 1 : 0;
        op.granulepos = granule;
        op.packetno = packetNo++;
        // libogg copies the packet's bytes here, so the local array may go away on return.
        ogg_stream_packetin(&stream, &op);
    }

    QByteArray encodeFrame(const QByteArray &frameBytes)
    {
        spx_int16_t samplesOfFrame[kFrameSize];
        for (int i = 0; i < kFrameSize; ++i)
            samplesOfFrame[i] = qFromLittleEndian<qint16>(frameBytes.constData() + 2 * i);
        // Clearing the bits for each frame keeps every packet to one frame.
        speex_bits_reset(&bits);
        speex_encode_int(encoder, samplesOfFrame, &bits);
        speex_bits_insert_terminator(&bits);
        QByteArray coded(speex_bits_nbytes(&bits), Qt::Uninitialized);
        coded.resize(speex_bits_write(&bits, coded.data(), int(coded.size())));
        return coded;
    }

    void pushFrame(const QByteArray &frameBytes)
    {
        // A newer frame proves that the held one is not the last, so it goes out unmarked. Its
        // granule is the sample count at its end: 160 for the first frame, 320 for the second.
        if (pending) {
            ++frames;
            packet(*pending, frames * kFrameSize, false, false);
            pages(false);
        }
        pending = encodeFrame(frameBytes);
    }
};

OggSpeexWriter::OggSpeexWriter() : d(std::make_unique<State>())
{
    d->encoder = speex_encoder_init(&speex_nb_mode);
    int vbr = 1;
    speex_encoder_ctl(d->encoder, SPEEX_SET_VBR, &vbr);
    speex_bits_init(&d->bits);
    std::random_device seed;
    ogg_stream_init(&d->stream, int(seed() & 0x7fffffff));

    SpeexHeader header;
    speex_init_header(&header, kSampleRate, 1, &speex_nb_mode);
    header.vbr = 1;
    header.frames_per_packet = 1;
    header.nb_channels = 1;
    int size = 0;
    char *bytes = speex_header_to_packet(&header, &size);
    d->packet(QByteArray(bytes, size), 0, true, false);
    speex_header_free(bytes);
    // Flushing after each header puts it on a page of its own, so audio starts on a fresh page.
    d->pages(true);
    d->packet(commentPacket(), 0, false, false);
    d->pages(true);
}

OggSpeexWriter::~OggSpeexWriter()
{
    speex_bits_destroy(&d->bits);
    speex_encoder_destroy(d->encoder);
    ogg_stream_clear(&d->stream);
}

void OggSpeexWriter::writeSamples(const QByteArray &pcm)
{
    if (d->finished)
        return;
    d->leftover.append(pcm);
    const int frameBytes = kFrameSize * 2;
    qsizetype at = 0;
    while (d->leftover.size() - at >= frameBytes) {
        d->pushFrame(d->leftover.mid(at, frameBytes));
        at += frameBytes;
    }
    // The used bytes are cut off once, after the loop: 700 bytes give two frames and leave 60.
    d->leftover.remove(0, at);
}

qint64 OggSpeexWriter::sampleCount() const
{
    return d->frames * kFrameSize + (d->pending ? kFrameSize : 0) + d->leftover.size() / 2;
}

QByteArray OggSpeexWriter::finish()
{
    if (d->finished)
        return d->out;
    // Counted before padding, which would add silence to it. For 500 samples, three frames are
    // full and 20 samples get padded to a fourth; the granule says 500, not 640, so a reader can
    // drop the last 140.
    const qint64 total = sampleCount();
    const qsizetype whole = d->leftover.size() - d->leftover.size() % 2;
    if (whole > 0) {
        QByteArray last = d->leftover.left(whole);
        last.append(QByteArray(kFrameSize * 2 - whole, '\0'));
        d->pushFrame(last);
    }
    d->leftover.clear();
    if (d->pending) {
        ++d->frames;
        d->packet(*d->pending, total, false, true);
        d->pending.reset();
    }
    d->pages(true);
    d->finished = true;
    return d->out;
}

QByteArray OggSpeexWriter::encode(const QByteArray &pcm)
{
    OggSpeexWriter writer;
    writer.writeSamples(pcm);
    return writer.finish();
}

} // namespace platform
