// Outside input of the area news feed: channel, article and banner replies turned into
// records with their addresses completed. No input crashes; a completed address is either
// unchanged or the base followed by the value, and each record's cell, height, target and
// title are answered for whatever its fields hold.
#include "model/ArticleModel.h"
#include "model/ImageModel.h"
#include "model/JsonValue.h"
#include "model/NewsAddresses.h"
#include "model/NewsKind.h"
#include "model/NewsReply.h"
#include "model/NewsTitle.h"
#include "model/SectionModel.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:18081/velt_cms4m");

void checkCompleted(const QVariant &value)
{
    const QString text = JsonValue::text(value);
    if (!text.isEmpty() && !text.startsWith(QLatin1String("http")))
        std::abort(); // a relative address that was not completed
}

void touch(const QVariant &type)
{
    const double height = NewsKind::hasFixedHeight(type) ? NewsKind::fixedHeight(type) : 0;
    if (height != 0 && height != 81 && height != 122 && height != 130)
        std::abort();
    (void)NewsKind::cellFor(type);
    (void)NewsKind::targetFor(type);
    (void)NewsKind::reuseIdentifier(type);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant reply = JsonValue::parse(bytes);

    for (const auto &section : NewsReply::sections(reply)) {
        (void)JsonValue::intValue(section->ORDERBYNUM());
        (void)JsonValue::text(section->SECTIONNAME());
    }
    for (const auto &article : NewsReply::articles(reply, kBase)) {
        checkCompleted(article->ARTICLEPATH());
        checkCompleted(article->JUMPPATH());
        checkCompleted(article->IMAGE());
        for (const QString &thumb : NewsAddresses::thumbnails(article->THUMBNAILIMAGE(), kBase))
            if (!thumb.isEmpty() && !thumb.startsWith(QLatin1String("http")))
                std::abort();
        touch(article->TYPEID());
        (void)NewsTitle::shown(article->TITLEKEY(), article->CUSTOMTITLEKEY(), article->ARTICLENAME());
        (void)NewsKind::openAddress(article->JUMPPATH(), article->ARTICLEPATH());
    }
    for (const auto &banner : NewsReply::banners(reply, kBase)) {
        checkCompleted(banner->IMAGEPATH());
        checkCompleted(banner->ARTICLEPATH());
        checkCompleted(banner->JUMPPATH());
        touch(banner->TYPEID());
    }
    return 0;
}
