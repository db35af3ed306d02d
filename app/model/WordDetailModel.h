#pragma once

#include "model/BaseModel.h"
#include "model/ExampleModel.h"
#include "model/StrokeModel.h"
#include "model/WordImageModel.h"

#include <QList>
#include <memory>

// Everything about one character: pinyin, meaning, examples, strokes, pictures and the
// addresses of its two pronunciations. Made from one word-detail reply by fromReply(); the
// plain fields keep the reply's values as sent.
class WordDetailModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant word READ word WRITE setWord)
    Q_PROPERTY(QVariant columnsCode READ columnsCode WRITE setColumnsCode)
    Q_PROPERTY(QVariant wordCode READ wordCode WRITE setWordCode)
    Q_PROPERTY(QVariant wordPronunciation1Code READ wordPronunciation1Code WRITE setWordPronunciation1Code)
    Q_PROPERTY(QVariant wordPronunciation2Code READ wordPronunciation2Code WRITE setWordPronunciation2Code)
    Q_PROPERTY(QVariant wordSort READ wordSort WRITE setWordSort)
    Q_PROPERTY(QVariant wordType READ wordType WRITE setWordType)
    Q_PROPERTY(QVariant updateUserNameCn READ updateUserNameCn WRITE setUpdateUserNameCn)
    Q_PROPERTY(QVariant createUserNameCn READ createUserNameCn WRITE setCreateUserNameCn)
    Q_PROPERTY(QVariant pronunciation1 READ pronunciation1 WRITE setPronunciation1)
    Q_PROPERTY(QVariant pronunciation2 READ pronunciation2 WRITE setPronunciation2)
    Q_PROPERTY(QVariant pronunciationUrl1 READ pronunciationUrl1 WRITE setPronunciationUrl1)
    Q_PROPERTY(QVariant pronunciationUrl2 READ pronunciationUrl2 WRITE setPronunciationUrl2)
    Q_PROPERTY(QVariant createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QVariant modifyTime READ modifyTime WRITE setModifyTime)
    Q_PROPERTY(QVariant interpretation READ interpretation WRITE setInterpretation)
    ANLAN_FIELD(word, setWord)
    ANLAN_FIELD(columnsCode, setColumnsCode)
    ANLAN_FIELD(wordCode, setWordCode)
    ANLAN_FIELD(wordPronunciation1Code, setWordPronunciation1Code)
    ANLAN_FIELD(wordPronunciation2Code, setWordPronunciation2Code)
    ANLAN_FIELD(wordSort, setWordSort)
    ANLAN_FIELD(wordType, setWordType)
    ANLAN_FIELD(updateUserNameCn, setUpdateUserNameCn)
    ANLAN_FIELD(createUserNameCn, setCreateUserNameCn)
    ANLAN_FIELD(pronunciation1, setPronunciation1)
    ANLAN_FIELD(pronunciation2, setPronunciation2)
    ANLAN_FIELD(pronunciationUrl1, setPronunciationUrl1)
    ANLAN_FIELD(pronunciationUrl2, setPronunciationUrl2)
    ANLAN_FIELD(createTime, setCreateTime)
    ANLAN_FIELD(modifyTime, setModifyTime)
    ANLAN_FIELD(interpretation, setInterpretation)

public:
    QList<std::shared_ptr<ExampleModel>> exampleInfos;
    QList<std::shared_ptr<StrokeModel>> strokeOrderInfos;
    QList<std::shared_ptr<WordImageModel>> imageInfos;

    // The word-detail conversion of one reply object: the three lists in reply order (a
    // missing or malformed list gives an empty one), every example's and picture's address
    // and both pronunciation addresses joined to `base` without a test, the meaning from
    // "interpretation1". A pronunciation address the reply gives as null or leaves out stays
    // empty. Anything but an object gives an empty record.
    static std::shared_ptr<WordDetailModel> fromReply(const QVariant &reply, const QString &base);

    // The pictures of one kind ("1" template, "2" stroke order, "3" word picture), in order.
    QList<std::shared_ptr<WordImageModel>> imagesOfType(const QString &type) const;
    // The example words run together with nothing between them.
    QString exampleLine() const;
};
