#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

namespace platform {

// One message between the application and its web host (the process that runs the web
// engine), about one page. On the wire a message is a 32-bit big-endian length and that many
// bytes of QDataStream: the type, the page id, then the fields the type carries, in the order
// below and nothing else.
struct WebHostMessage {
    enum class Type : quint8 {
        // Application to host.
        MakePage = 1, // size, ratio, colour
        DropPage,
        Load,         // url
        SetHtml,      // text, url
        Stop,
        Resize,       // size
        Background,   // colour
        Zoom,         // ratio
        RunScript,    // call, text
        Mouse,        // input (press, move, release, double-click), position, button, buttons, modifiers
        Wheel,        // position, delta, buttons, modifiers
        Key,          // input (press, release), key, modifiers, text, autoRepeat
        Focus,        // flag (in)
        // Host to application.
        Started,
        Finished,     // flag (ok)
        UrlChanged,   // url
        Frame,        // image (with its device pixel ratio)
        ScriptResult, // call, value
        Alert,        // text (a script's alert, to be shown by the application)
    };
    static constexpr quint8 kLastType = quint8(Type::Alert);

    // Commit: text an input method finished composing (a key message carrying only its text).
    enum class Input : quint8 { Press, Move, Release, DoubleClick, Commit };

    Type type = Type::Stop;
    quint32 page = 0;
    QSize size;
    double ratio = 1;
    quint32 colour = 0; // QRgb, with alpha
    QUrl url;
    QString text;
    quint32 call = 0;
    Input input = Input::Press;
    QPointF position;
    QPoint delta;
    quint32 button = 0;
    quint32 buttons = 0;
    quint32 modifiers = 0;
    qint32 key = 0;
    bool autoRepeat = false;
    bool flag = false;
    QImage image;
    QVariant value; // a script's result: what JSON can carry, or invalid

    // The whole frame: length prefix and payload.
    QByteArray encode() const;
    // A payload (without its length prefix); nothing when it is not one whole message.
    static std::optional<WebHostMessage> decode(const QByteArray &payload);

    // The largest payload either side sends or takes: a frame of 4096 × 4096 pixels and a
    // little more.
    static constexpr quint32 kMaxPayload = 4096u * 4096u * 4u + 4096u;
};

} // namespace platform
