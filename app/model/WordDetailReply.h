#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// A word-detail reply object as the meanings page and the knowledge tip read it, beside the
// record the conversion makes: the up to five meanings and pinyin readings and the
// knowledge note. A value of the wrong kind reads as its text, or as empty.
class WordDetailReply {
public:
    explicit WordDetailReply(const QVariant &reply);

    QString word() const;
    QString wordCode() const;
    // "interpretationN" / "pronunciationN" for N = 1 … 5 (empty when absent or null).
    QString interpretation(int n) const;
    QString pronunciation(int n) const;
    // The non-empty ones of each, in key order.
    QStringList interpretations() const;
    QStringList pronunciations() const;
    QString knowledge() const;
    bool isObject() const { return m_isObject; }

private:
    QVariantMap m_reply;
    bool m_isObject = false;
};
