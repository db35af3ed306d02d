#pragma once

#include "data/DOVDataBase.h"
#include "support/HomeTest.h"

#include "platform/db/SqliteConnection.h"

#include <QStringList>
#include <QVariantList>

// A fresh application home per test, with helpers that look at Documents/VELT.db directly.
class DataBaseFixture : public testsupport::HomeTest {
protected:
    DOVDataBase &db() { return *DOVDataBase::shareInstanceDB(); }

    // Every row of a raw query, each row as the list of its columns' texts (NULL as null).
    QList<QVariantList> rawRows(const QString &sql)
    {
        QList<QVariantList> rows;
        auto connection = platform::SqliteConnection::open(db().dbPath(),
                                                           platform::SqliteConnection::Mode::ReadOnly);
        if (!connection)
            return rows;
        auto statement = connection->prepare(sql);
        if (!statement)
            return rows;
        while (statement->step() == platform::SqliteStatement::Step::Row) {
            QVariantList row;
            for (int i = 0; i < statement->columnCount(); ++i)
                row << statement->text(i);
            rows << row;
        }
        return rows;
    }

    int count(const QString &table)
    {
        const auto rows = rawRows(QStringLiteral("SELECT count(*) FROM ") + table);
        return rows.isEmpty() ? -1 : rows.first().first().toInt();
    }
};
