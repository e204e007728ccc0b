// Runs the program's real start-up and quits right after the main window's
// first paint.
#include "FirstPaintProbe.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "platform/TApplication.h"

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    FirstPaintProbe probe(clock);
    return RunTossly(argc, argv, [&](TApplication&) { Fmain->installEventFilter(&probe); });
}
