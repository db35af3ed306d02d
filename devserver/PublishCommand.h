#pragma once

#include <QStringList>

namespace devserver {

// `devserver publish --tags A,B --title T [--content C] [--sender S] [--host URL]`: asks a
// running devserver's push gateway (http://127.0.0.1:18089 unless --host) to publish a
// quick broadcast to the tags. Prints the gateway's answer; answers the exit code.
class PublishCommand {
public:
    static int run(const QStringList &arguments);
};

} // namespace devserver
