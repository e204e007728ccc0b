#pragma once

#include <QApplication>
#include <functional>

// The application object: an exception that leaves an event handler is shown
// to the user and the program goes on, instead of unwinding through Qt's
// event loop (which Qt does not allow).
class TApplication : public QApplication {
public:
    using ErrorReporter = std::function<void(const QString& message)>;

    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Replaces the message box, e.g. in tests; an empty reporter restores it.
    void setErrorReporter(ErrorReporter reporter);
    void reportError(const QString& message);

private:
    ErrorReporter FErrorReporter;
};
