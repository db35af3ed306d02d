#pragma once

#include <QString>
#include <QStringList>

namespace devserver {

// The hosts the devserver plays, one port each. A role's base address is the text the
// app puts in front of its request paths: "http://127.0.0.1:PORT" followed by the role's
// path part, exactly (the cms base has no final "/", the others have one). mainsite and
// store are both a site root, so they can only be told apart by their ports.
//
// The app keeps its own copy of the path parts (it does not link the devserver); this
// table is the one the devserver, its program and the tests share.
class Roles {
public:
    // "cms", "oa", "education", "card", "book", "mainsite", "store", "storelookup",
    // "push", "geocoder", in that order.
    static const QStringList &names();
    static bool isKnown(const QString &role);

    // "/velt_cms4m", "/velt_oa/", "/qovd_cms/", "/velt_card/", "/velt_book/", and "/" for
    // the site roots and the services (storelookup, push, geocoder). Empty for an unknown role.
    static QString pathPart(const QString &role);

    // The fixed port of the local run: cms 18081, oa 18082 ... geocoder 18090; 0 for an
    // unknown role.
    static quint16 defaultPort(const QString &role);

    // "http://127.0.0.1:" + port + pathPart(role); empty for an unknown role.
    static QString baseAddress(const QString &role, quint16 port);
};

} // namespace devserver
