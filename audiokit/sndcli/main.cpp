// sndcli: the kit's parameter bridge. No options are read.

#include "KitBridgeProgram.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    static std::atomic<bool> stop{false};
    KitBridgeProgram::installStopSignals(&stop);
    return KitBridgeProgram::run(stdout, stop);
}
