#pragma once

#include <QString>
#include <QVariant>
#include <memory>

// One commodity of the book shop, filled key by key from the site's commodity object under
// names of its own; also the record the order form reads (code, name, present price).
// A missing key leaves its field empty (0 for the numbers); a value of another kind never
// fails: texts take a number's decimal text, numbers take the number at the start of a text.
class BookModel {
public:
    // Which keys of the first element of "commodityImages" are read: the list reads the
    // thumbnail only, the detail page all four.
    enum class Images { ThumbnailOnly, All };
    static std::shared_ptr<BookModel> parseResult(const QVariant &commodity, Images images = Images::ThumbnailOnly);

    QString authorString;
    QString commodityNumString;
    int giveIntegral = 0;
    QString introductionString;
    QString mDetailUrlString;
    float originalPrice = 0;
    QString publishTimeString;
    QString publisherString;
    QString wDetailUrlString;
    QString ImagethumbnailUrlString;
    QString ImgCodeString;
    QString ImgNameString;
    QString ImgUrl;

    QString commodityCodeString() const { return m_commodityCodeString; }
    void setCommodityCodeString(const QString &code) { m_commodityCodeString = code; }
    QString commodityNameString() const { return m_commodityNameString; }
    void setCommodityNameString(const QString &name) { m_commodityNameString = name; }
    float presentPrice() const { return m_presentPrice; }
    void setPresentPrice(float price) { m_presentPrice = price; }

private:
    QString m_commodityCodeString;
    QString m_commodityNameString;
    float m_presentPrice = 0;
};
