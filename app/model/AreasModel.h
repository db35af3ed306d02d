#pragma once

#include <QString>

// One local area of the news feed, filled key by key. A null text is an unset field.
class AreasModel {
public:
    QString AREAID() const { return m_AREAID; }
    void setAREAID(const QString &value) { m_AREAID = value; }
    QString AREANAME() const { return m_AREANAME; }
    void setAREANAME(const QString &value) { m_AREANAME = value; }
    QString AREALEAVE() const { return m_AREALEAVE; }
    void setAREALEAVE(const QString &value) { m_AREALEAVE = value; }
    // "1" chosen, "0" not; set only when read from the area table.
    QString isSelected() const { return m_isSelected; }
    void setIsSelected(const QString &value) { m_isSelected = value; }

private:
    QString m_AREAID;
    QString m_AREANAME;
    QString m_AREALEAVE;
    QString m_isSelected;
};
