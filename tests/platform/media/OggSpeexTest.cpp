/*
 * Round-trips generated tones through the Ogg Speex writer and reader, checks the length, format
 * and loudness that come back, then feeds the reader damaged and foreign files. oggOf and
 * packetsOf build streams and take them apart with libogg itself, so the packet counts and altered
 * headers don't depend on the reader under test. Some refusal cases start from the packets of a
 * good clip, change one header byte and wrap them up again.
 */
#include "platform/media/OggSpeexReader.h"
#include "platform/media/OggSpeexWriter.h"

#include "Tone.h"

#include <QList>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <ogg/ogg.h>

using platform::OggSpeexReader;
using platform::OggSpeexWriter;

namespace {

// An Ogg stream whose packets are the given ones, one page each.
QByteArray oggOf(const QList<QByteArray> &packets)
{
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    QByteArray out;
    for (qsizetype i = 0; i < packets.size(); ++i) {
        QByteArray data = packets.at(i);
        ogg_packet op{};
        // data is a copy of its own, so the non-const pointer libogg wants does not reach the
        // caller's list. ogg_stream_packetin copies the bytes, so the copy may go at the end of
        // the turn.
        op.packet = reinterpret_cast<unsigned char *>(data.data());
        op.bytes = long(data.size());
        op.b_o_s = i == 0;
        op.e_o_s = i + 1 == packets.size();
        op.packetno = i;
        ogg_stream_packetin(&os, &op);
        ogg_page page;
        // Flushing after each packet forces a page out at once; ogg_stream_pageout would gather
        // small packets into one page. A packet too big for one page takes several turns.
        while (ogg_stream_flush(&os, &page)) {
            out.append(reinterpret_cast<const char *>(page.header), int(page.header_len));
            out.append(reinterpret_cast<const char *>(page.body), int(page.body_len));
        }
    }
    ogg_stream_clear(&os);
    return out;
}

// The packets of an Ogg stream, in order.
QList<QByteArray> packetsOf(const QByteArray &file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char *buffer = ogg_sync_buffer(&sync, long(file.size()));
    memcpy(buffer, file.constData(), size_t(file.size()));
    ogg_sync_wrote(&sync, long(file.size()));
    ogg_stream_state os;
    bool started = false;
    QList<QByteArray> packets;
    ogg_page page;
    // The whole file was handed over at once, so anything but 1, no further full page or a gap in
    // the data, ends the loop.
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The stream can be set up only once a page has told its serial number, and is cleared
        // below only if that happened.
        if (!started) {
            ogg_stream_init(&os, ogg_page_serialno(&page));
            started = true;
        }
        ogg_stream_pagein(&os, &page);
        ogg_packet op;
        while (ogg_stream_packetout(&os, &op) == 1)
            packets.append(QByteArray(reinterpret_cast<const char *>(op.packet), int(op.bytes)));
    }
    if (started)
        ogg_stream_clear(&os);
    ogg_sync_clear(&sync);
    return packets;
}

TEST(OggSpeexTest, AToneRoundTripsToItsExactLengthAsNarrowbandMonoVbr)
{
    struct Case {
        const char *name;
        qint64 samples;
    } cases[] = {
        {"one frame", 160},
        {"a frame and a bit", 161},
        {"half a second", 4000},
        {"three seconds and a ragged end", 24077},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = OggSpeexWriter::encode(testsupport::tone(c.samples));
        QString error;
        const auto clip = OggSpeexReader::decode(file, &error);
        ASSERT_TRUE(clip) << qPrintable(error);
        // 161 samples need two frames, 320 samples of decoded sound, yet the clip must give 161
        // back. The packet count below follows from the frames: 2 + (161 + 159) / 160 = 4.
        EXPECT_EQ(clip->samples(), c.samples);
        EXPECT_EQ(clip->rate, 8000);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->mode, 0);
        EXPECT_TRUE(clip->vbr);
        EXPECT_EQ(clip->framesPerPacket, 1);
        // Header, comments, then one packet per frame of 160 samples.
        EXPECT_EQ(packetsOf(file).size(), 2 + (c.samples + 159) / 160);
    }
}

TEST(OggSpeexTest, TheDecodedToneKeepsItsLoudness)
{
    const QByteArray pcm = testsupport::tone(8000);
    const auto clip = OggSpeexReader::decode(OggSpeexWriter::encode(pcm));
    ASSERT_TRUE(clip);
    auto energy = [](const QByteArray &b) {
        double sum = 0;
        for (qsizetype i = 0; i + 1 < b.size(); i += 2)
            sum += std::pow(qFromLittleEndian<qint16>(b.constData() + i), 2);
        return sum / double(b.size() / 2);
    };
    // A codec that dropped the signal would leave silence; narrowband keeps most of it.
    EXPECT_GT(energy(clip->pcm), 0.3 * energy(pcm));
    EXPECT_LT(energy(clip->pcm), 2.0 * energy(pcm));
}

TEST(OggSpeexTest, ChunksOfAnySizeEncodeAsOneBuffer)
{
    const QByteArray pcm = testsupport::tone(1234);
    // 2468 bytes make 32 chunks of 77 and one of 4. The second begins at byte 77, the high byte of
    // sample 38, so the writer has to hold half a sample between calls.
    OggSpeexWriter writer;
    for (qsizetype at = 0; at < pcm.size(); at += 77) // odd chunks split samples in two
        writer.writeSamples(pcm.mid(at, 77));
    EXPECT_EQ(writer.sampleCount(), 1234);
    const auto clip = OggSpeexReader::decode(writer.finish());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 1234);
}

TEST(OggSpeexTest, WhatIsNotAMonoSpeexClipIsRefusedWithAReason)
{
    const QByteArray good = OggSpeexWriter::encode(testsupport::tone(4000));
    const QList<QByteArray> goodPackets = packetsOf(good);
    QByteArray stereoHeader = goodPackets.at(0);
    stereoHeader[48] = 2; // nb_channels, little-endian at offset 48
    QByteArray badMode = goodPackets.at(0);
    badMode[40] = 9;      // mode
    // why is a part of the expected message. The foreign codec's packet is padded to 87 bytes,
    // long enough for a Speex header, so it fails by its name; the short header has the right name
    // but 11 bytes. The search for the second OggS starts at 4 to pass the one that opens the
    // file.
    struct Case {
        const char *name;
        QByteArray file;
        const char *why;
    } cases[] = {
        {"nothing", QByteArray(), "not an Ogg file"},
        {"text", QByteArray("hello, this is not a clip"), "not an Ogg file"},
        {"header page only", good.left(good.indexOf("OggS", 4)), "no audio"},
        {"another codec", oggOf({QByteArray("\x01vorbis", 7) + QByteArray(80, 'x'), "c", "a"}), "not a Speex stream"},
        {"short header", oggOf({QByteArray("Speex   1.2"), "c", "a"}), "not a Speex stream"},
        {"two channels", oggOf({stereoHeader, goodPackets.at(1), goodPackets.at(2)}), "channels"},
        {"unknown mode", oggOf({badMode, goodPackets.at(1), goodPackets.at(2)}), "Speex header"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(OggSpeexReader::decode(c.file, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << qPrintable(error);
    }
}

TEST(OggSpeexTest, ATruncatedClipGivesWhatArrivedAndABoundStopsAForgedOne)
{
    // Ten seconds fill several pages, so half the file still holds whole pages of audio.
    const QByteArray good = OggSpeexWriter::encode(testsupport::tone(80000));
    const auto half = OggSpeexReader::decode(good.left(good.size() / 2));
    ASSERT_TRUE(half);
    EXPECT_GT(half->samples(), 0);
    EXPECT_LT(half->samples(), 80000);

    QString error;
    // The bound is in samples, a fifth of a second here. Reaching it still yields a clip, not a
    // refusal.
    const auto bounded = OggSpeexReader::decode(good, &error, 1600);
    ASSERT_TRUE(bounded);
    EXPECT_LE(bounded->samples(), 1600);
}

} // namespace
