#pragma once

#include <QString>

// The built-in deployment configuration: where each server role lives, the chat server,
// the outside services' keys. The compiled-in default points at the local stand-in servers;
// a file "config.json" in the application home overrides any of it for a real deployment
// (keys: "hosts": {ROLE: "http://host:port"} with ROLE one of roleName()'s names, the push
// gateway, the geocoder and the store lookup among them; "chatHost", "chatDomain", "chatPort",
// "conferenceDomain", "chatCertificate"). A key left out keeps its default. Tests set values
// directly.
class ServerConfig {
public:
    enum class Role { CMS, OA, Education, Card, Book, MainSite, Store, StoreLookup, Push, Geocoder };

    // The role's host ("http://127.0.0.1:18082").
    static QString host(Role role);
    static void setHost(Role role, const QString &host);

    // Base addresses: the host followed by the role's path part.
    static QString CMSBaseURL();       // .../velt_cms4m
    static QString OABaseURL();        // .../velt_oa/
    static QString EducationBaseURL(); // .../qovd_cms/
    static QString CardBaseURL();      // .../velt_card/
    static QString BookBaseURL();      // .../velt_book/
    static QString MainSiteBaseURL();  // .../
    static QString StoreBaseURL();     // .../
    // The store's lookup address with "%1" where the store id goes.
    static QString StoreLookupURL();

    static QString chatHost();
    static QString chatDomain();
    static int chatPort();
    static QString conferenceDomain();
    // A certificate file (PEM) the chat server's certificate is trusted by, besides the
    // system's ones: the local chat server's own, or a real server's private authority.
    static QString chatCertificate();
    static void setChatCertificate(const QString &path);
    static void setChat(const QString &host, const QString &domain, int port,
                        const QString &conferenceDomain);

    // The name of a role in the configuration file and the stand-in server ("cms", "oa" ...).
    static QString roleName(Role role);
    // Forgets values set in code and reads the configuration file again.
    static void reset();
};
