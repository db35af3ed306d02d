#pragma once

#include <QString>

// A commodity of the book shop, as the order form reads it: its code, its name and the
// discounted price in yuan.
class BookModel {
public:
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
