#pragma once

#include <QString>

// The outside services' keys built into the application (the local stand-ins accept any).
class AppKeys {
public:
    // The push and map service key (24 characters; the map kit starts with the same key).
    static QString pushApiKey() { return QStringLiteral("anLnPuShKeY0123456789aBc"); }
    // WeChat: the payment app id ("wx" and 16 hexadecimal digits) and its description.
    static QString weChatPayAppId() { return QStringLiteral("wx0a1b2c3d4e5f6a7b"); }
    static QString weChatPayDescription() { return QStringLiteral("zezozi"); }
    // The sharing kit and its connectors.
    static QString shareAppKey() { return QStringLiteral("anlanshare01"); }
    static QString tencentWeiboAppKey() { return QStringLiteral("801500000"); }
    static QString tencentWeiboAppSecret() { return QStringLiteral("anlantencentweibosecret"); }
    static QString tencentWeiboRedirectUri() { return QStringLiteral("http://127.0.0.1/anlan/weibo"); }
    static QString qzoneAppId() { return QStringLiteral("1104000000"); }
    static QString qzoneAppSecret() { return QStringLiteral("anlanqzonesecret"); }
    static QString weChatShareAppId() { return QStringLiteral("wx1b2c3d4e5f6a7b8c"); }
};
