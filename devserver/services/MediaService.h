#pragma once

#include <QString>
#include <QStringList>

namespace devserver {

class DevServer;
class ServiceData;

// Demo media on every content host, under "upload/" after the host's base address, as a
// join of the base with "upload/..." or "/upload/..." makes it (so "/qovd_cms/upload/..." and
// "/qovd_cms//upload/..."; on the cms base, which has no final "/", "/velt_cms4mupload/...",
// "/velt_cms4m/upload/..." and "/velt_cms4m//upload/..."):
//
//   upload/audio/STEM.mp3        the encoded sounds of the fixed stems (fixedSoundStems();
//                                lesson-01 is the long one); any other stem answers 404
//   upload/audio/STEM.wav        a tone synthesised from any stem (DemoWav)
//   upload/images/STEM-WxH.png   a W × H picture (DemoPng), 1 to 2048 each way;
//   upload/images/STEM.png       200 × 200
//   upload/gif/STEM.gif          a character written stroke by stroke (DemoGif): for a word
//                                code of the literacy demo data or of the application's
//                                trial words its strokes, else a stand-in
//   upload/video/STEM.mp4        a video of a few seconds, the same for every stem
//
// Each is made on first request into a folder of the server's own and then served as a
// file (Reply::file through FileFolder: HEAD and byte ranges). Two query fields shape the
// answer for streaming tests: "rate=N" sends the body at about N bytes a second and
// "dropAfter=N" closes the connection after N bytes of it.
class MediaService {
public:
    static void install(DevServer &server, const ServiceData &data);

    // "education", "mainsite", "book", "store", "card", "cms".
    static const QStringList &roles();
    // "lesson-01" ... "lesson-08", "chapter-01" ... "chapter-10", "word-01" ... "word-12",
    // "word-01b" ... "word-12b", "card-01" ... "card-12".
    static const QStringList &fixedSoundStems();
    // The folder the build encoded those sounds (audio/) and the video (video/demo.mp4) into.
    static QString encodedMediaDir();
    // The application's trial word list, whose characters' animations are served too.
    static QString trialWordsFile();
};

} // namespace devserver
