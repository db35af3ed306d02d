#pragma once

#include "model/BaseModel.h"

// One teaching-content item of a column's item list. Filled from the education server's
// reply by its upper-case keys; the three flags are local ("Y"/"N") and are set only from
// the item's row in the application database.
class ContentModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant CONTENTCODE READ CONTENTCODE WRITE setCONTENTCODE)
    Q_PROPERTY(QVariant COLUMNSCODE READ COLUMNSCODE WRITE setCOLUMNSCODE)
    Q_PROPERTY(QVariant CONTENT READ CONTENT WRITE setCONTENT)
    Q_PROPERTY(QVariant CONTENTAUDIO READ CONTENTAUDIO WRITE setCONTENTAUDIO)
    Q_PROPERTY(QVariant CONTENTINTRODUCTION READ CONTENTINTRODUCTION WRITE setCONTENTINTRODUCTION)
    Q_PROPERTY(QVariant CONTENTTITLE READ CONTENTTITLE WRITE setCONTENTTITLE)
    Q_PROPERTY(QVariant CONTENTIMG READ CONTENTIMG WRITE setCONTENTIMG)
    Q_PROPERTY(QVariant INTEGRAL READ INTEGRAL WRITE setINTEGRAL)
    Q_PROPERTY(QVariant DISCOUNT READ DISCOUNT WRITE setDISCOUNT)
    Q_PROPERTY(QVariant isCollect READ isCollect WRITE setIsCollect)
    Q_PROPERTY(QVariant isRecord READ isRecord WRITE setIsRecord)
    Q_PROPERTY(QVariant isDownload READ isDownload WRITE setIsDownload)
    ANLAN_FIELD(CONTENTCODE, setCONTENTCODE)
    ANLAN_FIELD(COLUMNSCODE, setCOLUMNSCODE)
    ANLAN_FIELD(CONTENT, setCONTENT)
    ANLAN_FIELD(CONTENTAUDIO, setCONTENTAUDIO)
    ANLAN_FIELD(CONTENTINTRODUCTION, setCONTENTINTRODUCTION)
    ANLAN_FIELD(CONTENTTITLE, setCONTENTTITLE)
    ANLAN_FIELD(CONTENTIMG, setCONTENTIMG)
    ANLAN_FIELD(INTEGRAL, setINTEGRAL)
    ANLAN_FIELD(DISCOUNT, setDISCOUNT)
    ANLAN_FIELD(isCollect, setIsCollect)
    ANLAN_FIELD(isRecord, setIsRecord)
    ANLAN_FIELD(isDownload, setIsDownload)

public:
    // The audio address completed on arrival: a relative path (not empty, not beginning with
    // "http") becomes the education server's base followed by the path, as text.
    void completeAudio(const QString &educationBase);
    // Whether the item has an audio address to play.
    bool hasAudio() const;
};

// A list of items that screens share: the lists and the player they hand it to hold the one
// list, so rows a list adds or removes later are the player's too.
using ContentList = QList<std::shared_ptr<ContentModel>>;
using SharedContentList = std::shared_ptr<ContentList>;
