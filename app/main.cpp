#include "platform/app/ApplicationHome.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::ApplicationHome::ensureLayout();
    std::fprintf(stderr, "anlan: home at %s; the screens arrive with the screen kit\n",
                 qPrintable(platform::ApplicationHome::path()));
    return 0;
}
