#pragma once

#include "model/BaseModel.h"

// A record shaped like the office records (lower camel case keys) plus one upper-case key.
class SampleRecord : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant fileTitle READ fileTitle WRITE setFileTitle)
    Q_PROPERTY(QVariant createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QVariant SECTIONID READ SECTIONID WRITE setSECTIONID)
    Q_PROPERTY(QVariant rows READ rows WRITE setRows)
    ANLAN_FIELD(fileTitle, setFileTitle)
    ANLAN_FIELD(createTime, setCreateTime)
    ANLAN_FIELD(SECTIONID, setSECTIONID)
    ANLAN_FIELD(rows, setRows)
};

// A record that turns a nested value into a record of its own after the base has run.
class NestingRecord : public SampleRecord {
    Q_OBJECT
public:
    std::shared_ptr<SampleRecord> first;
    BaseModel *initContentWithDic(const QVariant &dic) override
    {
        SampleRecord::initContentWithDic(dic);
        const QVariantList list = rows().toList();
        if (!list.isEmpty())
            first = BaseModel::create<SampleRecord>(list.first());
        return this;
    }
};
