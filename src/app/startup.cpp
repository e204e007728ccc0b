#include "app/startup.h"

#include "app/glyphs.h"
#include "app/mainform.h"
#include "platform/FormFactory.h"
#include "platform/FormFont.h"
#include "platform/TApplication.h"

#include <QDir>

namespace {

// The work paths are relative to the program's own folder, as if it had been
// started from there.
void enterProgramFolder() {
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

} // namespace

void CreateForms() {
    // The main window comes first: it is the application's main form.
    Fmain = createForm<TFmain>();
}

void DestroyForms() {
    delete Fmain;
    Fmain = nullptr;
}

int RunTossly(int argc, char** argv, const std::function<void(TApplication&)>& afterCreate) {
    // Qt 6.4's other media backend crashes without an audio device; this one
    // plays into a null sink and still reports the end of a sound.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Tossly"));
    TApplication::setApplicationDisplayName(QStringLiteral("Tossly"));
    // One font family for every form and control keeps start-up to one set
    // of font files.
    TApplication::setFont(formFont(11));
    TApplication::setWindowIcon(rollGlyph());
    enterProgramFolder();

    CreateForms();
    if (afterCreate)
        afterCreate(app);
    Fmain->show();
    const int result = TApplication::exec();
    DestroyForms();
    return result;
}
